#pragma once
// The text of a reference-plane file "<board>.<vendor>.ref": a header, the
// vendor's name, date and fiducial grey statistics as "#Tag value" lines,
// then one "d <location> <second text> <offset> <second value>" line per
// location and the collision count.

#include "engine/paste/refplanes/RefPlaneOffsetTable.h"
#include "engine/paste/refplanes/RefPlaneRecord.h"

#include <functional>
#include <string>
#include <string_view>

inline constexpr std::size_t kRefFileMaxLine = 1023;

// Reads the text into the record and, under `vendor`, the table. Second
// values below 0 or above `largestSecondValue` become 0. A malformed value,
// "d" line or an over-long "d" line is skipped (logged); what was read stays.
// Returns the number of items skipped.
int ReadRefText(std::string_view text, RefPlaneRecord& record, RefPlaneOffsetTable& table,
                int vendor, int largestSecondValue);

// Called after every 100th "d" line with the number written.
using RefFileProgress = std::function<void(int written)>;

// The file text of the record with the table's values of `vendor`.
std::string RefFileText(const RefPlaneRecord& record, RefPlaneOffsetTable& table, int vendor,
                        const RefFileProgress& progress);
