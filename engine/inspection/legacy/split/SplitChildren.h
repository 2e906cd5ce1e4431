#pragma once
// The children of a split component: a component too large for one
// inspection box is held as several CAD rows, each named after the parent
// with "_" and a suffix, each with the parent as its second name. The
// suffixes name directions around the component; the engineering screens
// step around the ring and the inspection takes the children view by view.

#include "engine/inspection/legacy/navigation/RowQueries.h"

#include <array>
#include <string>

// The directions in ring order: "n", "nf", "ne", "en", "e", "ef", "es",
// "se", "s", "sf", "sw", "ws", "w", "wf", "wn", "nw" (indices 0-15).
inline constexpr int kSuffixDirections = 16;
inline constexpr int kNoDirection = 16;

// The direction index of a row's suffix: up to three letters ('a' and
// above) after the first "_" looked up in the ring (16 when not listed); a
// suffix that starts with a digit gives its number instead.
int suffix_index(int row);
// The child met first clockwise after the current direction (indices of the
// children by suffix_index, 16 taking no part); 0 with no directional child.
int choose_next_child(const SecondNameRows& indices, int count, int current);
// Orders the children (views and rows side by side) with the current view's
// first, then view by view in order of first appearance; each view keeps its
// children's order. A count above 29 is taken as 30. The count.
int sort_rows_by_view(int count, int currentView, SecondNameRows& views, SecondNameRows& rows);
// The type is inspected under the fiducial lighting: its name begins with
// "u" or bit 0 of its lighting flags is set.
bool needs_fiducial_lighting(const std::string& type);
