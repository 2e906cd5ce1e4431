#pragma once
// The false fails of a board written again: "log/falsefail.log" holds the
// operators' false fails (a ring of its last 64 lines is kept), and a board
// whose barcode is listed gets those failures cleared.

#include "engine/results/legacy/module/ResultsModuleState.h"

#include <string>
#include <vector>

// The board's failure count after clearing the false fails of its barcode.
int check_for_false_fails();
// Re-reads the log when it has grown; the entry count.
int load_false_fail_list();

namespace kyv::results
{

// The ring of a log's lines (each "<kind> <barcode> <name> <date>"): line n
// in entry n modulo 64, names in lower case with a panel's "-" as ":"; the
// count is the number of lines, at most 64.
void FillFalseFailRing(FalseFailRing& ring, const std::vector<std::string>& lines);

} // namespace kyv::results
