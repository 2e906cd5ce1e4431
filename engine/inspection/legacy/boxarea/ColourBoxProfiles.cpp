// Colour and segment profiles of a box.

#include "engine/inspection/legacy/boxarea/ColourBoxProfiles.h"

#include "engine/inspection/legacy/algorithms/BoxPrimitives.h"
#include "engine/inspection/legacy/board/ViewScan.h"
#include "engine/inspection/legacy/locators/EdgeLocators.h"

#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/display/ScreenText.h"
#include "engine/image/legacy/analysis/ClippedRulers.h"

#include <algorithm>
#include <cstdio>

namespace
{

// Samples brightness profiles along the longer side of a box and finds an edge in them, with
// positions in hundredths of a pixel from the start of the box. colour_box_profiles works on the
// three image planes and their pairwise differences, while profile_box_segments splits the box
// into parallel bands and finds one edge in each. Both limit the box sides to 10..510 and leave
// their details in one shared state object, which the next call changes. Drawing happens only when
// the fast flag is 0.
constexpr int kMinimumSide = 10;
constexpr int kMaximumSide = 510;
constexpr int kMaximumSegments = 9;
constexpr int kGraphHeight = 100;
constexpr int kGraphRowStep = 100;
constexpr int kGraphBottomMargin = 128;
constexpr int kTickColour = 5;
constexpr const char* kProfileNames[kColourBoxProfiles] = {"Red", "Green", "Blue",
                                                           "RmG", "RmB",   "GmB"};

// n samples of a plane from (x, y) along a row (or down a column), each the
// mean of `band` lines centred on it; lines outside the image are left out
// (0 when none is inside).
void PlaneProfile(const unsigned char* plane, int x, int y, int n, bool alongRow, int band,
                  std::vector<int>& out)
{
    out.assign(static_cast<std::size_t>(n), 0);
    // The output already holds n zeros here, so a missing plane still gives a profile the
    // differences can index.
    if (plane == nullptr)
        return;
    // An even band leans one line towards the start: 5 covers -2..2, 4 covers -2..1. A band of 0
    // or less is read as a single line.
    const int half = std::max(band, 1) / 2;
    for (int i = 0; i < n; ++i)
    {
        int sum = 0, count = 0;
        for (int k = -half; k < std::max(band, 1) - half; ++k)
        {
            const int px = alongRow ? x + i : x + k;
            const int py = alongRow ? y + k : y + i;
            if (px < 0 || py < 0 || px >= XS || py >= YS)
                continue;
            sum += plane[static_cast<std::size_t>(py) * static_cast<std::size_t>(image_pitch) +
                         static_cast<std::size_t>(px)];
            ++count;
        }
        out[static_cast<std::size_t>(i)] = count > 0 ? sum / count : 0;
    }
}

void DrawProfileGraph(const std::vector<int>& profile, int x1, int base, int position, int strength,
                      int index)
{
    display_set_colour(index % 6 + 1);
    // Starts at 1 because each line joins a sample to the one before it. Plane values stay within
    // 0..99 rows above the base; negative differences fall below it.
    for (std::size_t i = 1; i < profile.size(); ++i)
        display_line(x1 + static_cast<int>(i) - 1, base - profile[i - 1] * kGraphHeight / 256,
                     x1 + static_cast<int>(i), base - profile[i] * kGraphHeight / 256);
    display_line(x1 + position / 100, base - kGraphHeight, x1 + position / 100, base);
    char text[32];
    std::snprintf(text, sizeof text, "%s: Str= %3d", kProfileNames[index], strength);
    dsp_str(text, x1, base + 2);
}

} // namespace

ColourBoxProfileState& colour_box_profile_state()
{
    static ColourBoxProfileState state;
    return state;
}

int colour_box_profiles(int x1, int y1, int x2, int y2, int smoothing, int falling)
{
    ColourBoxProfileState& s = colour_box_profile_state();
    int w = 0, h = 0, cx = 0, cy = 0;
    box_size_and_centre(x1, y1, x2, y2, &w, &h, &cx, &cy);
    // The limits change the length but not the starting corner, so a box narrower than 10 is
    // sampled past its right side and one wider than 510 is cut short.
    w = std::clamp(w, kMinimumSide, kMaximumSide);
    h = std::clamp(h, kMinimumSide, kMaximumSide);
    const unsigned char* planes[3] = {vram, vram2, vram3};
    // A tall or square box gets only its three column profiles. The return value is then the
    // profile length, not an edge position, and the differences, positions and strengths stay as
    // an earlier call left them.
    if (h >= w)
    {
        for (int p = 0; p < 3; ++p)
            PlaneProfile(planes[p], cx, y1, h, false, w, s.profiles[static_cast<std::size_t>(p)]);
        return h;
    }
    for (int p = 0; p < 3; ++p)
        PlaneProfile(planes[p], x1, cy, w, true, h, s.profiles[static_cast<std::size_t>(p)]);
    // The pair order must match entries 3 to 5 of kProfileNames. Differences run from -255 to 255.
    const int pairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    for (int d = 0; d < 3; ++d)
    {
        std::vector<int>& diff = s.profiles[static_cast<std::size_t>(3 + d)];
        diff.resize(static_cast<std::size_t>(w));
        for (std::size_t i = 0; i < diff.size(); ++i)
            diff[i] = s.profiles[static_cast<std::size_t>(pairs[d][0])][i] -
                      s.profiles[static_cast<std::size_t>(pairs[d][1])][i];
    }
    const bool draw = get_fast_flag() == 0;
    // At least 1, because it is the divisor that wraps the graph bases. With YS = 512 it is 384,
    // so cy = 200 puts the first three bases at 200, 300 and 16.
    const int graphRows = std::max(YS - kGraphBottomMargin, 1);
    for (int k = 0; k < kColourBoxProfiles; ++k)
    {
        const auto ks = static_cast<std::size_t>(k);
        // The finder works on a copy, so the stored profile and the graph keep the values as
        // sampled.
        std::vector<int> edge = s.profiles[ks];
        s.positions[ks] =
            find_edge_with_smoothing(edge.data(), w, falling, smoothing, &s.strengths[ks]);
        if (draw)
            DrawProfileGraph(s.profiles[ks], x1, (cy + kGraphRowStep * k) % graphRows,
                             s.positions[ks], s.strengths[ks], k);
    }
    return s.positions[kColourBoxProfiles - 1];
}

int profile_box_segments(int x1, int y1, int x2, int y2, int smoothing, int falling, int segments)
{
    ColourBoxProfileState& s = colour_box_profile_state();
    int w = 0, h = 0, cx = 0, cy = 0;
    box_size_and_centre(x1, y1, x2, y2, &w, &h, &cx, &cy);
    w = std::clamp(w, kMinimumSide, kMaximumSide);
    h = std::clamp(h, kMinimumSide, kMaximumSide);
    const int n = std::clamp(segments, 1, kMaximumSegments);
    const bool wide = w > h;
    // Bands across the shorter side, the profile along the longer one.
    const int across = wide ? h : w;
    const int along = wide ? w : h;
    const int start = wide ? y1 : x1;
    // At least 10 pixels across and at most 9 bands keep this at 1 or more. With 40 across and 4
    // bands it is 10, and the centres lie 5, 15, 25 and 35 from the start.
    const int band = across / n;
    const int tick = std::max(wide ? across / (2 * n + 1) : across / (2 * n), 2);
    const bool draw = get_fast_flag() == 0;
    std::vector<int> profile(static_cast<std::size_t>(along), 0);
    // Emptied first because the loop uses its size to count the bands measured in this call.
    s.segmentPositions.clear();
    int strength = 0;
    // Whole-pixel band steps can fit one band more than asked (30 rows in 9
    // bands of 3 from row 1 to row 28): at most n are measured.
    for (int centre = start + across / (2 * n);
         centre <= start + across * (2 * n - 1) / (2 * n) && band > 0 &&
         static_cast<int>(s.segmentPositions.size()) < n;
         centre += band)
    {
        if (wide)
            get_h_ruler_clipped(x1, centre, along, profile.data(), 1, 1, band);
        else
            get_v_ruler_clipped(centre, y1, along, profile.data(), 1, 1, band);
        const int position =
            find_edge_with_smoothing(profile.data(), along, falling, smoothing, &strength);
        s.segmentPositions.push_back(position);
        if (draw)
        {
            display_set_colour(kTickColour);
            if (wide)
                display_line(x1 + position / 100, centre - tick, x1 + position / 100,
                             centre + tick);
            else
                display_line(centre - tick, y1 + position / 100, centre + tick,
                             y1 + position / 100);
        }
    }
    // Counts how many bands agree on a whole pixel: positions 1230, 1270 and 1310 put two in bin
    // 12 and one in bin 13. Positions outside the bins are left out, but -50 truncates to bin 0.
    s.segmentHistogram.assign(static_cast<std::size_t>(along + 2), 0);
    for (const int position : s.segmentPositions)
        if (const int bin = position / 100; bin >= 0 && bin < along + 2)
            ++s.segmentHistogram[static_cast<std::size_t>(bin)];
    return s.segmentPositions.empty() ? 0 : s.segmentPositions.back();
}
