#pragma once
// The SOIC local offsets file (data/x_y_offsets.txt), text read from
// outside: one record a line, a first word beginning with 't' (not used),
// the type name and x1 y1 x2 y2 in microns; any other line ignored. Lines are read up to 79
// characters (the rest of a longer line is dropped), names up to 19 characters (a longer one is
// cut), at most 64 records; a line without its four whole numbers is skipped and logged, as is a
// name that begins with a control character or a byte of 128 or above.

#include "engine/components/context/ComponentContext.h"

#include <array>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace kyv::components
{

inline constexpr std::size_t kLocalOffsetLineLength = 79;

// One line, cut at kLocalOffsetLineLength characters (and at a NUL byte);
// false at the end of the input.
bool ReadOffsetLine(std::istream& in, std::string& line);

// A record line parsed; nothing for a line that is no record or lacks its
// numbers. nameCut tells that the name was longer than its field.
std::optional<LocalOffsetRecord> ParseLocalOffsetRecord(std::string_view line, bool& nameCut);

// A record's name may be kept: its first byte lies from 33 to 127.
bool IsKeptOffsetName(const LocalOffsetRecord& record);

// Reads the records into the table from its first entry on (entries beyond
// those read keep what they held) and sets its count; logs each record kept.
// Returns the count.
int ReadLocalOffsetTable(std::istream& in, LocalOffsetTable& table);

// The override file's first line: four whole numbers; nothing otherwise.
std::optional<std::array<int, 4>> ParseOffsetOverride(std::string_view line);

} // namespace kyv::components
