/*
 * Turns the bright spots along four edge profiles of the image into straight lines. Each profile
 * is smoothed, cut into runs at a threshold taken from its own maximum, and reduced to run
 * centres, which are paired by index and fitted with slope and intercept. measure_laser_lines
 * supplies the light and the image, then stores the result in the engine's table; find_laser_lines
 * works on whatever image is already there and also writes the lines to file.
 */
#include "engine/inspection/calibration/LaserLineSearch.h"

#include "engine/frame/log/Console.h"
#include "engine/frame/log/Log.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/analysis/ImageAccess.h"
#include "engine/image/legacy/profiles/ProfileFilters.h"
#include "engine/image/legacy/profiles/ProfilePeaks.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/inspection/legacy/barcodes/BarcodeDumps.h"
#include "engine/machineio/links/Opto22Link.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace
{

constexpr int kEdgeMargin = 50;
constexpr int kLaserLightMask = 128;

// The raw and smoothed profile along one edge, dumped under its names.
std::vector<int> EdgeProfile(bool vertical, int at, int n, const std::string& name)
{
    // The vector is sized before the ruler call, which writes n samples through the raw pointer. A
    // zero or negative n gives an empty profile.
    std::vector<int> profile(static_cast<std::size_t>(std::max(n, 0)), 0);
    if (n <= 0)
        return profile;
    if (vertical)
        get_v_ruler(at, kEdgeMargin, n, profile.data(), 1, 1, 1);
    else
        get_h_ruler(kEdgeMargin, at, n, profile.data(), 1, 1, 1);
    dump_barcode_profile(name, profile.data(), n);
    smooth3_sum_twice(profile.data(), n);
    dump_barcode_profile(name + "smooth", profile.data(), n);
    return profile;
}

// Run centres along a row edge (x from the left) or a column edge (y from
// the top), in the order and with the rounding of each edge.
void AddColumnEdgePoints(const std::vector<int>& profile, int x, int threshold,
                         std::vector<LaserPoint>& points)
{
    const std::vector<ProfileRun> runs =
        RunsAtOrAbove(profile.data(), static_cast<int>(profile.size()), threshold);
    // Walks the runs backwards, from the bottom of the image up. The size limit covers the whole
    // points list, which both edges of a side share, so it never exceeds 32.
    for (auto run = runs.rbegin(); run != runs.rend() && points.size() < kMaxLaserLines; ++run)
        points.push_back({x, kEdgeMargin + run->start + (run->length - 1) / 2});
}

void AddRowEdgePoints(const std::vector<int>& profile, int y, int threshold,
                      std::vector<LaserPoint>& points)
{
    const std::vector<ProfileRun> runs =
        RunsAtOrAbove(profile.data(), static_cast<int>(profile.size()), threshold);
    for (auto run = runs.begin(); run != runs.end() && points.size() < kMaxLaserLines; ++run)
        points.push_back({kEdgeMargin + run->start + run->length - (run->length + 1) / 2, y});
}

void DrawFrame(int w, int h)
{
    display_set_colour(4);
    display_box(kEdgeMargin, kEdgeMargin, w - kEdgeMargin - 1, h - kEdgeMargin - 1);
    display_line(w / 2 - 25, h / 2, w / 2 + 25, h / 2);
    display_line(w / 2, h / 2 - 25, w / 2, h / 2 + 25);
    display_set_colour(1);
}

} // namespace

std::vector<ProfileRun> RunsAtOrAbove(const int* profile, int n, int threshold)
{
    std::vector<ProfileRun> runs;
    for (int i = 0; i < n;)
    {
        if (profile[i] < threshold)
        {
            ++i;
            continue;
        }
        const int start = i;
        // The bound is tested before the sample is read, so a run that reaches the end of the
        // profile is closed there and still counted.
        while (i < n && profile[i] >= threshold)
            ++i;
        runs.push_back({start, i - start});
    }
    return runs;
}

int LaserRunThreshold(const int* smoothed, int n)
{
    // A maximum of 8000 gives 2000, while 4000 would give 1000 and is raised to 1440. The floor
    // keeps a dark edge from yielding runs out of noise; an empty profile gets it too.
    return std::max(n > 0 ? max_value(smoothed, n) / 4 : 0, 1440);
}

void RemoveNearDuplicatePoints(std::vector<LaserPoint>& points, int d)
{
    // The later point of a close pair is kept: with d = 7, points (50, 100) and (50, 104) leave
    // (50, 104). Both distances must be below d, so a gap of exactly 7 keeps both.
    for (std::size_t a = 1; a < points.size(); ++a)
        if (std::abs(points[a].x - points[a - 1].x) < d &&
            std::abs(points[a].y - points[a - 1].y) < d)
            points.erase(points.begin() + static_cast<std::ptrdiff_t>(a - 1));
}

int line_through_points(double x1, double y1, double x2, double y2, double* slope,
                        double* intercept)
{
    if (x2 == x1 || slope == nullptr || intercept == nullptr)
        return 0;
    *slope = (y2 - y1) / (x2 - x1);
    *intercept = y1 - *slope * x1;
    return 1;
}

int find_laser_lines(LaserLineTable& table)
{
    if (get_laser_table_ready() == 0)
        return 0;
    const int w = XS, h = YS;
    // The profiles below are w - 101 and h - 101 samples long, so this check guarantees at least
    // one sample each.
    if (vram == nullptr || w <= 2 * kEdgeMargin + 1 || h <= 2 * kEdgeMargin + 1)
    {
        LogMessage("find_laser_lines", "general", LOG_LEVEL_GENERAL, LOG_NEITHER,
                   "image of %d x %d: no laser lines searched", w, h);
        return 0;
    }
    DrawFrame(w, h);

    std::vector<LaserPoint> starts, ends;
    // With h = 480 this takes 379 samples, rows 50 to 428.
    const std::vector<int> left = EdgeProfile(true, kEdgeMargin, h - 101, "left");
    const int leftThreshold = LaserRunThreshold(left.data(), static_cast<int>(left.size()));
    ConsolePrintf("looking for values over %d\n", leftThreshold);
    // Pairing by index depends on this order. Starts run up the left edge and then right along the
    // top; ends run right along the bottom and then up the right edge. Both lists thus go from the
    // bottom-left corner to the top-right one, and lines that do not cross keep the same index in
    // each.
    AddColumnEdgePoints(left, kEdgeMargin, leftThreshold, starts);
    const std::vector<int> top = EdgeProfile(false, kEdgeMargin, w - 101, "top");
    AddRowEdgePoints(top, kEdgeMargin, LaserRunThreshold(top.data(), static_cast<int>(top.size())),
                     starts);

    const std::vector<int> bottom = EdgeProfile(false, h - kEdgeMargin, w - 101, "bot");
    AddRowEdgePoints(bottom, h - kEdgeMargin,
                     LaserRunThreshold(bottom.data(), static_cast<int>(bottom.size())), ends);
    const std::vector<int> right = EdgeProfile(true, w - kEdgeMargin, h - 101, "right");
    AddColumnEdgePoints(right, w - kEdgeMargin,
                        LaserRunThreshold(right.data(), static_cast<int>(right.size())), ends);

    // Integer division twice: a height of 480 gives 15, then 7.
    const int d = (h / 32) / 2;
    // Only the longer list is thinned, since a line near a corner can show up on both edges of one
    // side. Equal lists are left as they are.
    if (ends.size() < starts.size())
        RemoveNearDuplicatePoints(starts, d);
    else if (starts.size() < ends.size())
        RemoveNearDuplicatePoints(ends, d);
    if (ends.size() < starts.size())
    {
        // A start point with nothing to join is no line.
        LogMessage("find_laser_lines", "general", LOG_LEVEL_GENERAL, LOG_NEITHER,
                   "%zu start points without an end point dropped", starts.size() - ends.size());
        starts.resize(ends.size());
    }

    ConsolePrintf("\n");
    // Surplus end points are ignored, as only the starts are counted. The limit of 32 points keeps
    // i within table.lines.
    const int count = static_cast<int>(starts.size());
    for (int i = 0; i < count; ++i)
    {
        const LaserPoint& s = starts[static_cast<std::size_t>(i)];
        const LaserPoint& e = ends[static_cast<std::size_t>(i)];
        display_line(s.x, s.y, e.x, e.y);
        LaserLine& line = table.lines[static_cast<std::size_t>(i)];
        line_through_points(s.x, s.y, e.x, e.y, &line.slope, &line.intercept);
        ConsolePrintf("slope %2.3lf\tintercept %4.3lf\n", line.slope, line.intercept);
    }
    // Set before the write, because the file's "c" record and its number of "l" records come from
    // table.count.
    table.count = count;
    write_laser_lines(kLaserLinesFile, table);
    display_refresh(0, 0, 0, 0);
    return count;
}

int measure_laser_lines()
{
    set_lights(kLaserLightMask);
    snap();
    // The search works on a copy, so the table's lock is not held during the image work. Entries
    // past the new count keep their earlier values.
    LaserLineTable table = laser_line_table();
    const int found = find_laser_lines(table);
    set_laser_line_table(table);
    return found;
}
