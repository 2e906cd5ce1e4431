#include "engine/components/leadrow/ProfileEndZones.h"

#include "engine/image/display/DisplayApi.h"
#include "engine/image/legacy/analysis/ImageAccess.h"
#include "engine/inspection/legacy/board/ViewScan.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace
{

constexpr int kEndZoneMark = 20;

bool IsChipTypeName(std::string_view type)
{
    return !type.empty() && (type[0] == 'c' || type[0] == 'r');
}

// A tick across the line at `at` (a row when rows are horizontal, else a
// column), `size` pixels long, ending at the box's far side.
void EndZoneTick(int at, int end, int size, int colour, bool rowsHorizontal)
{
    if (get_fast_flag() != 0)
        return;
    display_set_colour(colour);
    if (rowsHorizontal)
        display_line(end - size, at, end, at);
    else
        display_line(at, end - size, at, end);
}

// Sets the profile sample of line `at` (first line `first`, which the
// caller keeps inside the profile).
void MarkEndZoneSample(std::span<int> profile, int at, int first, int end, bool rowsHorizontal)
{
    profile[static_cast<std::size_t>(at - first)] = kEndZoneMark;
    EndZoneTick(at, end, 4, 1, rowsHorizontal);
}

// Runs `each` over the lines from..to (inclusive) that the profile holds;
// the bounds are wide so that no zone width overflows them.
template <typename Each>
void ForEndZoneLines(long long from, long long to, int first, std::size_t samples, Each each)
{
    const long long lo = std::max<long long>(from, first);
    const long long hi = std::min<long long>(to, first + static_cast<long long>(samples) - 1);
    for (long long at = lo; at <= hi; ++at)
        each(static_cast<int>(at));
}

} // namespace

int count_long_bright_runs(std::string_view type, int x, int y, int length, int leadLength,
                           bool horizontal)
{
    if (length < 1)
        return 0;
    std::vector<int> line(static_cast<std::size_t>(length), 0);
    if (horizontal)
        get_h_ruler(x, y, length, line.data(), 1, 1, 1);
    else
        get_v_ruler(x, y, length, line.data(), 1, 1, 1);
    const bool chip = IsChipTypeName(type);
    const int bright = chip ? 160 : 200;
    int runs = 0;
    int run = 0;
    for (const int v : line)
    {
        if (v > bright)
        {
            ++run;
            continue;
        }
        if (run > 0)
        {
            if (run > leadLength + 1)
                ++runs;
            else if (chip && run >= 2 * leadLength / 3)
                return 0; // the line crosses a lead
            else if (chip)
                ++runs;
        }
        run = 0;
    }
    return runs;
}

int mask_profile_end_zones(std::string_view type, int x1, int y1, int x2, int y2, int leadLength,
                           int zoneWidth, int leadCount, std::span<int> profile,
                           bool rowsHorizontal, bool fixed)
{
    // Lines run across the profile: rows over y when the rows are
    // horizontal, else columns over x.
    const int first = rowsHorizontal ? y1 : x1;
    const int last = rowsHorizontal ? y2 : x2;
    const int end = rowsHorizontal ? x2 : y2;
    const long long K = zoneWidth;
    const std::size_t samples = profile.size();
    const auto mark = [&](int at) { MarkEndZoneSample(profile, at, first, end, rowsHorizontal); };
    if (K < 1)
    {
        const long long centre = (static_cast<long long>(first) + last) / 2;
        ForEndZoneLines(centre + K, centre - K, first, samples, mark);
        return 1;
    }
    const auto judge = [&](int at)
    {
        if (fixed)
        {
            mark(at);
            return;
        }
        const int runs = rowsHorizontal
                             ? count_long_bright_runs(type, x1, at, x2 - x1, leadLength, true)
                             : count_long_bright_runs(type, at, y1, y2 - y1, leadLength, false);
        if (runs > leadCount / 2)
            mark(at);
        else
            EndZoneTick(at, end, 2, 4, rowsHorizontal);
    };
    ForEndZoneLines(first, first + K - 1, first, samples, judge);
    ForEndZoneLines(last - K, static_cast<long long>(last) - 1, first, samples, judge);
    return 1;
}
