/*
 * Finds where laser lines break sideways at the edges of a body and turns each break into an
 * offset from the middle of a small window. MeasureJumpProfile does the image work: one ruler per
 * column or row, the brightest sample of each, then the largest change between neighbours.
 * measure_laser_line_jump converts that index to an offset, and the two line-table checks place
 * such windows where lines cross a body edge or a centre line and average the offsets. The region
 * check judges the size of the jump through verify_laser_line_gap and ignores its place. Results
 * go to the caller's array, while drawing goes to the display.
 */
#include "engine/inspection/calibration/LaserLineWindows.h"

#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/frame/log/Log.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/analysis/ImageAccess.h"
#include "engine/image/legacy/profiles/ProfileFilters.h"
#include "engine/image/legacy/profiles/ProfilePeaks.h"
#include "engine/inspection/legacy/algorithms/BoxPrimitives.h"
#include "engine/inspection/legacy/barcodes/BarcodeDumps.h"
#include "engine/machineio/opto22/Opto22Functions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace
{

// Windows reach this far either side of the crossing, so a crossing at (300, 200) is measured from
// (270, 170) to (330, 230).
constexpr int kHalfWindow = 30;
constexpr int kHalfRegion = 50;
constexpr int kGapThreshold = 180;
// Slopes up to this size count as horizontal. Solving such a line for x would divide by nearly
// zero, so the top and bottom crossings are skipped for it.
constexpr double kFlatSlope = 0.001;

// (int) of a double, none where the value has no int (a line nearly
// parallel to the edge it is intersected with).
std::optional<int> Truncated(double value)
{
    // The limits lie one outside the int range because the cast drops the fraction: 2147483647.5
    // still becomes a valid int, while 2147483648.0 does not.
    if (!std::isfinite(value) || value <= std::numeric_limits<int>::min() - 1.0 ||
        value >= std::numeric_limits<int>::max() + 1.0)
        return std::nullopt;
    return static_cast<int>(value);
}

// 'e' and 'w' measure alike: both take one vertical ruler per column. The letter chooses only the
// axis, not the side the scan starts from.
bool AcrossColumns(char direction)
{
    return direction == 'e' || direction == 'w';
}

bool AcrossRows(char direction)
{
    return direction == 'n' || direction == 's';
}

// Sums in 64 bits and truncates toward zero, so 100, -300 and 50 give -50. An empty list gives 0,
// which callers can tell from a true zero offset only by the window count.
int MeanOf(const std::vector<int>& values)
{
    if (values.empty())
        return 0;
    long long sum = 0;
    for (int v : values)
        sum += v;
    return static_cast<int>(sum / static_cast<long long>(values.size()));
}

// The jump offset of the window centred at (cx, cy) in direction.
int WindowResult(int cx, int cy, char direction)
{
    // Zeroed first, because measure_laser_line_jump leaves the array alone when it cannot measure.
    // Such a window then contributes 0 to the mean and is still counted.
    int results[4] = {};
    measure_laser_line_jump(cx - kHalfWindow, cy - kHalfWindow, cx + kHalfWindow, cy + kHalfWindow,
                            direction, results);
    return results[1];
}

// Slots 1 and 2 share the mean from the body's end edges and slot 3 takes the mean from the other
// pair. Slot 0 is not written.
void SetResults(int* results, int across, int ends)
{
    results[1] = ends;
    results[2] = ends;
    results[3] = across;
}

// The current type's body box in pixels; nothing without a current type or
// scales.
std::optional<LaserBody> CurrentBody()
{
    LaserBody body;
    if (get_cur_dev_body_pixels(&body.width, &body.height, &body.offsetX, &body.offsetY, nullptr,
                                nullptr) != 0)
        return std::nullopt;
    return body;
}

} // namespace

// Both refusals come before the first write to out, so false leaves the caller's profile as it
// was. On true, both vectors hold one entry per step and jump indexes them.
bool MeasureJumpProfile(int x1, int y1, int x2, int y2, char direction, LaserJumpProfile& out)
{
    const bool columns = AcrossColumns(direction);
    if (!columns && !AcrossRows(direction))
        return false;
    const int w = x2 - x1, h = y2 - y1;
    if (w <= 0 || h <= 0 || vram == nullptr)
        return false;
    // Steps run along the line and samples run across it. A 'w' window 100 wide and 360 high gives
    // 100 positions, each found among 360 samples.
    const int steps = columns ? w : h;
    const int samples = columns ? h : w;
    out.positions.assign(static_cast<std::size_t>(steps), 0);
    std::vector<int> profile(static_cast<std::size_t>(samples));
    for (int k = 0; k < steps; ++k)
    {
        if (columns)
            get_v_ruler(x1 + k, y1, samples, profile.data(), 1, 1, 1);
        else
            get_h_ruler(x1, y1 + k, samples, profile.data(), 1, 1, 1);
        // Smoothing must come before the search for the maximum, so that a single bright pixel is
        // less likely to be taken for the line.
        smooth3_sum_twice(profile.data(), samples);
        out.positions[static_cast<std::size_t>(k)] = max_index(profile.data(), samples);
    }
    // A line that leaves the window through its far side leaves no maximum:
    // those trailing positions stand at the far edge.
    for (int k = steps - 1; k >= 0 && out.positions[static_cast<std::size_t>(k)] == 0; --k)
        out.positions[static_cast<std::size_t>(k)] = samples;
    out.differences.assign(static_cast<std::size_t>(steps), 0);
    // Differences are taken after the trailing zeros are replaced, so a line that ends inside the
    // window shows up as a jump to the far edge.
    diff_profile(out.positions.data(), out.differences.data(), 0, steps);
    out.jump = max_index(out.differences.data(), steps);
    return true;
}

int measure_laser_line_jump(int x1, int y1, int x2, int y2, char direction, int* results)
{
    if (!AcrossColumns(direction) && !AcrossRows(direction))
        return 0;
    display_set_colour(2);
    display_box(x1, y1, x2, y2);
    LaserJumpProfile profile;
    if (!MeasureJumpProfile(x1, y1, x2, y2, direction, profile))
        return 0;
    int result = 0;
    if (AcrossColumns(direction))
    {
        const int j = x1 + profile.jump;
        display_line(j, y1, j, y2);
        // Positive when the jump lies left of the centre: a window from 270 to 330 with its jump
        // at index 25 has j = 295 and gives (300 - 295) * 100 = 500. The place is a whole pixel,
        // so results are multiples of 100.
        result = ((x1 + x2) / 2 - j) * 100;
    }
    else
    {
        const int j = y1 + profile.jump;
        display_line(x1, j, x2, j);
        result = ((y1 + y2) / 2 - j) * 100;
    }
    if (results != nullptr)
        results[1] = results[2] = results[3] = result;
    return 0;
}

int check_laser_lines_in_body(int x1, int y1, int x2, int y2, int orientation,
                              const LaserBody& body, const LaserLineTable& table, int* results)
{
    int w = 0, h = 0, cx = 0, cy = 0;
    box_size_and_centre(x1, y1, x2, y2, &w, &h, &cx, &cy);
    const std::optional<int> bodyW = Truncated(body.width), bodyH = Truncated(body.height),
                             offX = Truncated(body.offsetX), offY = Truncated(body.offsetY);
    if (!bodyW || !bodyH || !offX || !offY)
        return 0;
    // Computed in 64 bits so that a large offset plus the centre cannot overflow. The right edge
    // is built from the left one, which keeps an odd width whole: width 101 about 300 with no
    // offset runs from 250 to 351.
    const long long left = static_cast<long long>(*offX) + cx - *bodyW / 2;
    const long long right = left + *bodyW;
    const long long top = static_cast<long long>(*offY) + cy - *bodyH / 2;
    const long long bottom = top + *bodyH;
    std::vector<int> ns, ew;
    const int count = std::clamp(table.count, 0, kMaxLaserLines);
    for (int i = 0; i < count; ++i)
    {
        const LaserLine& line = table.lines[static_cast<std::size_t>(i)];
        if (std::fabs(line.slope) > kFlatSlope)
        {
            // Lines are y = slope * x + intercept, solved here for x at the top edge. With slope
            // 2, intercept 100 and top 300 the crossing is x = 100.
            const std::optional<int> xTop = Truncated((top - line.intercept) / line.slope);
            // Strict comparisons leave out crossings exactly on a corner, where two body edges
            // meet in one window.
            if (xTop && left < *xTop && *xTop < right)
                ns.push_back(WindowResult(*xTop, static_cast<int>(top), 'n'));
            const std::optional<int> xBottom = Truncated((bottom - line.intercept) / line.slope);
            if (xBottom && left < *xBottom && *xBottom < right)
                ns.push_back(WindowResult(*xBottom, static_cast<int>(bottom), 's'));
        }
        // No division is needed for the side edges, so nearly horizontal lines are measured here
        // too.
        const std::optional<int> yLeft = Truncated(left * line.slope + line.intercept);
        if (yLeft && top < *yLeft && *yLeft < bottom)
            ew.push_back(WindowResult(static_cast<int>(left), *yLeft, 'w'));
        const std::optional<int> yRight = Truncated(right * line.slope + line.intercept);
        if (yRight && top < *yRight && *yRight < bottom)
            ew.push_back(WindowResult(static_cast<int>(right), *yRight, 'e'));
    }
    if (results != nullptr)
    {
        // At a quarter turn the body's ends lie at the top and bottom, so the two means change
        // places. If no line crossed one pair of edges, its slots receive 0.
        if (orientation == 90 || orientation == 270)
            SetResults(results, MeanOf(ew), MeanOf(ns));
        else
            SetResults(results, MeanOf(ns), MeanOf(ew));
    }
    return static_cast<int>(ns.size() + ew.size());
}

int check_laser_lines_in_box(int x1, int y1, int x2, int y2, int orientation,
                             const LaserLineTable& table, int* results)
{
    const std::optional<LaserBody> body = CurrentBody();
    if (!body)
        return 0;
    return check_laser_lines_in_body(x1, y1, x2, y2, orientation, *body, table, results);
}

int check_laser_line_crossings(int x1, int y1, int x2, int y2, char direction, int /*ignored*/,
                               const LaserLineTable& table, int* results)
{
    // Only the centre row (for 'n', 's') or centre column (otherwise) is tested, so a line
    // contributes at most one window here.
    const int cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
    std::vector<int> found;
    const int count = std::clamp(table.count, 0, kMaxLaserLines);
    for (int i = 0; i < count; ++i)
    {
        const LaserLine& line = table.lines[static_cast<std::size_t>(i)];
        if (AcrossRows(direction))
        {
            if (std::fabs(line.slope) <= kFlatSlope)
                continue;
            const std::optional<int> x = Truncated((cy - line.intercept) / line.slope);
            if (x && x1 < *x && *x < x2)
                found.push_back(WindowResult(*x, cy, direction));
        }
        else
        {
            const std::optional<int> y = Truncated(line.slope * cx + line.intercept);
            if (y && y1 < *y && *y < y2)
                found.push_back(WindowResult(cx, *y, direction));
        }
    }
    if (results != nullptr)
        results[1] = results[2] = results[3] = MeanOf(found);
    return static_cast<int>(found.size());
}

int verify_laser_line_gap(int x1, int y1, int x2, int y2, char direction)
{
    LogMessage("verify_laser_line_gap", "general", LOG_LEVEL_GENERAL, LOG_NEITHER,
               "in verify_laser_line_gap()");
    LaserJumpProfile profile;
    if (!MeasureJumpProfile(x1, y1, x2, y2, direction, profile))
        return 0;
    // Drawn and dumped whether or not the gap is large enough, so a rejected region can be
    // inspected too.
    if (AcrossColumns(direction))
        display_line(x1 + profile.jump, y1, x1 + profile.jump, y2);
    else
        display_line(x1, y1 + profile.jump, x2, y1 + profile.jump);
    const int n = static_cast<int>(profile.positions.size());
    dump_barcode_profile("line", profile.positions.data(), n);
    dump_barcode_profile("edge", profile.differences.data(), n);
    return profile.differences[static_cast<std::size_t>(profile.jump)] >= kGapThreshold ? 1 : 0;
}

int check_laser_line_region_of_body(int orientation, const LaserBody& body)
{
    // The body is placed about the middle of the image. Its offsets are not used here.
    const int cx = XS / 2, cy = YS / 2;
    const std::optional<int> bodyW = Truncated(body.width), bodyH = Truncated(body.height);
    if (!bodyW || !bodyH)
        return 0;
    int x = 0, y = 0;
    char direction = 'w';
    switch (orientation)
    {
    case 0:
    case 180:
        x = cx - *bodyW / 2;
        y = cy - *bodyH;
        direction = orientation == 0 ? 'w' : 'e';
        break;
    // For a quarter turn, width and height change places and the rulers run along rows, matching
    // the turned body.
    case 90:
    case 270:
        x = cx - *bodyH / 2;
        y = cy - *bodyW;
        direction = orientation == 90 ? 'n' : 's';
        break;
    default:
        return 0;
    }
    // Along its profiles the window reaches the gap threshold either side of
    // its centre (held in the image): a line that breaks off there stands at
    // the far edge, a jump of the threshold from a line through the centre.
    // A window as deep as it is wide could never hold a jump that large.
    const bool columns = AcrossColumns(direction);
    const int halfX = columns ? kHalfRegion : kGapThreshold;
    const int halfY = columns ? kGapThreshold : kHalfRegion;
    // With 180 either side there are 360 samples: a line at index 180 that breaks off moves to
    // 360, a difference of exactly 180. If clamping leaves nothing of the window,
    // MeasureJumpProfile refuses it and the result is 0.
    return verify_laser_line_gap(std::max(x - halfX, 0), std::max(y - halfY, 0),
                                 std::min(x + halfX, XS), std::min(y + halfY, YS), direction);
}

int check_laser_line_region(const char* /*name*/, int orientation)
{
    const std::optional<LaserBody> body = CurrentBody();
    if (!body)
        return 0;
    return check_laser_line_region_of_body(orientation, *body);
}
