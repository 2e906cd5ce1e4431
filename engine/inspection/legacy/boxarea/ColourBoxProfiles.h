#pragma once
// Profile routines of the pad-row code: the colour profiles across a box
// (the three planes and their differences, each with its edge), and the
// edge positions of a box cut into parallel segments. Positions are in
// hundredths of a sample. Scan thread only.

#include <array>
#include <string>
#include <vector>

inline constexpr int kColourBoxProfiles = 6;

struct ColourBoxProfileState
{
    // "Red", "Green", "Blue", "RmG", "RmB", "GmB" across a wide box; the
    // first three down a high one.
    std::array<std::vector<int>, kColourBoxProfiles> profiles;
    std::array<int, kColourBoxProfiles> positions{};
    std::array<int, kColourBoxProfiles> strengths{};
    // The segments' positions and the histogram of their whole samples.
    std::vector<int> segmentPositions;
    std::vector<int> segmentHistogram;
};

ColourBoxProfileState& colour_box_profile_state();

// A box at least as high as wide: the vertical profiles of the three planes
// through its centre, and its height. Otherwise the six horizontal profiles
// with their edges (drawn unless fast), and the last edge's position.
int colour_box_profiles(int x1, int y1, int x2, int y2, int smoothing, int falling);
// The edge position of each of `segments` (1-9) bands across the box (along
// its longer side), ticked on the display; the last position.
int profile_box_segments(int x1, int y1, int x2, int y2, int smoothing, int falling, int segments);
