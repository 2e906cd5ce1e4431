#pragma once
// Acceptance criteria: the optional per-board file "cad\<board>.crit" (else
// "data\default.crit") of device types, part numbers and designators that may
// fail a board, each with the error bits that count.

#include "engine/results/legacy/module/ResultsModuleState.h"

#include <string>
#include <vector>

// Loads the board's criteria file when criteria are on and it is not the one
// loaded; the entry count.
int load_criteria_file();
// The error flags that count (0: the failure does not count).
int check_criteria(const std::string& designator, const std::string& type,
                   const std::string& partNumber, int flags);
// The flags that count for the first committed record of that location; 0
// when there is none.
int check_location_criteria(const std::string& name);
// Criteria are switched on by the configuration and a file was found.
bool criteria_enabled();

namespace kyv::results
{

// The longest pattern an entry may have; longer ones are refused.
inline constexpr std::size_t kCriteriaPatternRoom = 40;

// The entries of a criteria file's lines (lines of at most 100 characters):
// "d", "p" or "t", a blank or tab, the pattern and an optional mask (decimal,
// or hexadecimal after "H"/"h"). Other lines are comments; an entry whose
// pattern is longer than kCriteriaPatternRoom is refused with a log line.
std::vector<CriteriaEntry> ParseCriteria(const std::vector<std::string>& lines);
int CheckCriteria(const std::vector<CriteriaEntry>& entries, const std::string& designator,
                  const std::string& type, const std::string& partNumber, int flags);

} // namespace kyv::results
