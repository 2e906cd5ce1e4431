#pragma once
// Suppressing the two end zones of a component's cross profile before its
// lead rows are searched in it, so that the search does not lock onto bright
// features beyond the rows (a body end, a neighbour's lead).

#include <span>
#include <string_view>

// Counts the long bright runs on one image line of `length` samples from
// (x, y), along x when `horizontal`, else along y. Chip types (names
// beginning with 'c' or 'r') count samples above 160 as bright: a run longer
// than leadLength + 1 counts, a run of at least 2 x leadLength / 3 (and no
// longer) means the line crosses a lead and the answer is 0 at once, a
// shorter run counts. Other types count samples above 200 and only runs
// longer than leadLength + 1. A run still open at the line's end does not
// count.
int count_long_bright_runs(std::string_view type, int x, int y, int length, int leadLength,
                           bool horizontal);

// Marks samples of `profile` with 20 and returns 1. rowsHorizontal: the
// profile runs over y from y1 (index 0), else over x from x1. zoneWidth K
// below 1 marks the band of 2 |K| about the box centre; `fixed` marks the K
// samples at either end; otherwise each line of the two end zones is marked
// when more than leadCount / 2 long bright runs (count_long_bright_runs)
// cross it. Samples outside the profile are never written.
int mask_profile_end_zones(std::string_view type, int x1, int y1, int x2, int y2, int leadLength,
                           int zoneWidth, int leadCount, std::span<int> profile,
                           bool rowsHorizontal, bool fixed);
