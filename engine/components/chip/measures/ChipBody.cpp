/*
 * Finds a chip's body in a search box from averaged grey profiles, and checks the distance between
 * its edges. locate_chip_body goes along the chip's axis, then across it at the place found, then
 * along it again through the place across, so each pass depends on the one before. Places are kept
 * in hundredths of a pixel and divided by 100 when a line is sampled. Method and sizes come from
 * the type geometry shared through scan_context(), which check_chip_body_edges changes for the
 * length of one call.
 */
#include "engine/components/chip/measures/ChipBody.h"

#include "engine/components/chip/measures/BoxStatistics.h"
#include "engine/components/chip/measures/ChipBodySearch.h"
#include "engine/components/leadrow/ProfileEndZones.h"

#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/analysis/ClippedRulers.h"
#include "engine/image/legacy/analysis/ImageAccess.h"
#include "engine/image/legacy/profiles/ProfileFilters.h"
#include "engine/image/legacy/profiles/ProfilePeaks.h"
#include "engine/inspection/legacy/algorithms/BoxPrimitives.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ViewScan.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{

// This bit is tested in camdata[0], the next two in camdata[1], so the equal values of the first
// two do not clash.
constexpr int kEndsBit = 0x02;
constexpr int kEndZoneBit = 0x02;
constexpr int kEndContrastBit = 0x20;
constexpr int kBodyFlanks = 3;
constexpr int kEndFlanks = 2;
constexpr int kEndMarkLength = 7;
constexpr int kCentreSurroundOnly = 0x11;

// The chip's axis: `alongY` when the window is taller than wide. "a" names
// the coordinate along the axis, "c" the one across it.
struct ChipAxes
{
    bool alongY;
    int a1, a2, c1, c2;
    int alongWindow, crossWindow;
    int leadAlong, leadCross; // lead lengths along and across
    int bodyAlong;
    int searchAlong;
};

ChipAxes ChipAxesOf(int x1, int y1, int x2, int y2, int w, int h, const CurTypeGeometry& g)
{
    const int bodyX = chip_type_length(g.bodyLengthX);
    const int bodyY = chip_type_length(g.bodyLengthY);
    const int leadX = chip_type_length(g.leads[0]);
    const int leadY = chip_type_length(g.leads[1]);
    w = chip_type_length(w);
    h = chip_type_length(h);
    // The window's size decides the axis, not the search box's. A window 20 wide and 40 high runs
    // along y, with alongWindow 40 and crossWindow 20; a square one runs along x.
    if (w < h)
        return {true, y1, y2, x1, x2, h, w, leadY, leadX, bodyY, chip_type_length(g.searchHeight)};
    return {false, x1, x2, y1, y2, w, h, leadX, leadY, bodyX, chip_type_length(g.searchWidth)};
}

// n samples along the axis (alongAxis) or across it, starting at `from` on
// the line `at`, each the mean of `count` lines `step` apart.
std::vector<int> ChipProfile(const ChipAxes& ax, bool alongAxis, int at, int from, int n, int step,
                             int count, bool clipped)
{
    std::vector<int> profile(static_cast<std::size_t>(std::max(n, 0)), 0);
    if (n <= 0)
        return profile;
    // Samples run vertically when going along a y axis or across an x axis, which is when the two
    // flags agree.
    const bool vertical = alongAxis == ax.alongY;
    // Callers pass halved or quartered sizes, which can come out as 0 for a small chip.
    count = std::max(count, 1);
    if (vertical)
    {
        if (clipped)
            get_v_ruler_clipped(at, from, n, profile.data(), 1, step, count);
        else
            get_v_ruler(at, from, n, profile.data(), 1, step, count);
    }
    else if (clipped)
        get_h_ruler_clipped(from, at, n, profile.data(), 1, step, count);
    else
        get_h_ruler(from, at, n, profile.data(), 1, step, count);
    return profile;
}

// The end-zone suppression of a profile along the axis, when the type asks.
void ChipSuppressEndZones(const ChipAxes& ax, int x1, int y1, int x2, int y2,
                          const CurTypeGeometry& g, std::vector<int>& profile)
{
    if ((g.camdata[1] & kEndZoneBit) == 0)
        return;
    // The zone is the margin between search range and body on each side, less 3 pixels: a range of
    // 60 and a body of 40 give 10 - 3 = 7. A margin of 3 or less leaves the profile as it is.
    suppress_chip_profile_end_zones(scan_context().road.component.type, x1, y1, x2, y2,
                                    ax.leadCross, (ax.searchAlong - ax.bodyAlong) / 2 - 3, profile,
                                    ax.alongY);
}

ChipBodySearch ChipSearchAlong(const ChipAxes& ax, const CurTypeGeometry& g, ChipBodyMethod method,
                               std::vector<int>& profile)
{
    const int step = g.camdata[2] == 1 ? 1 : 2;
    // Body length less one lead length is the distance between the centres of the two ends: 40 and
    // 10 give 30.
    return search_chip_body_along(method, profile, ax.alongWindow, ax.leadAlong,
                                  ax.bodyAlong - ax.leadAlong, kBodyFlanks, step);
}

// The body's position across the axis x100 from c1, its window start.
int ChipSearchAcross(const ChipAxes& ax, const CurTypeGeometry& g, ChipBodyMethod method, int along)
{
    const int n = ax.c2 - ax.c1;
    if (method == ChipBodyMethod::TwoEnds)
    {
        // The two lines lie at the centres of the ends, for a body of 40 and leads of 10 at 15
        // pixels either side of the middle. The result is the mean of the two positions.
        const int half = (ax.bodyAlong - ax.leadAlong) / 2;
        int sum = 0;
        for (const int at : {along - half, along + half})
        {
            std::vector<int> p = ChipProfile(ax, false, at, ax.c1, n, 1, ax.leadAlong / 2, false);
            if (get_fast_flag() == 0)
            {
                const int rows = std::max(ax.leadAlong / 2, 1);
                if (ax.alongY)
                    display_box(ax.c1, at - rows / 2, ax.c2, at + rows / 2);
                else
                    display_box(at - rows / 2, ax.c1, at + rows / 2, ax.c2);
            }
            sum += search_chip_body_box(p, ax.crossWindow).position;
        }
        return sum / 2;
    }
    // One broad profile replaces the two narrow ones: half the window's length in lines, two
    // pixels apart, covers the whole window, as 20 lines do for 40 pixels.
    std::vector<int> p =
        ChipProfile(ax, false, along, ax.c1, n, 2, (ax.alongWindow + 1) / 2, false);
    if (method == ChipBodyMethod::CentreMinusSurround)
        return search_chip_body_box(p, ax.crossWindow).position;
    return search_chip_body_along(method, p, ax.crossWindow, 0, 0, kBodyFlanks,
                                  g.camdata[2] == 1 ? 1 : 2)
        .position;
}

// The position x100 across the axis of one end, from a profile across at
// `along`.
int ChipMeasureEnd(const ChipAxes& ax, const CurTypeGeometry& g, int along)
{
    std::vector<int> p =
        ChipProfile(ax, false, along, ax.c1, ax.c2 - ax.c1, 1, ax.leadAlong, false);
    const int start = (g.camdata[1] & kEndContrastBit) != 0
                          ? search_chip_body_along(ChipBodyMethod::CentreMinusSurround, p,
                                                   ax.crossWindow, 0, 0, kEndFlanks, 1)
                                .position
                          : search_chip_body_box(p, ax.crossWindow).position;
    // The search gives the window's start relative to c1; this makes it the window's centre in
    // image coordinates. A start of 300 with c1 100 and a window of 20 gives 300 + 10000 + 1000 =
    // 11300, pixel 113, and marks at 103 and 123.
    const int end = start + 100 * ax.c1 + 50 * ax.crossWindow;
    if (get_fast_flag() == 0)
    {
        for (const int edge : {end / 100 - ax.crossWindow / 2, end / 100 + ax.crossWindow / 2})
        {
            if (ax.alongY)
                display_line(edge, along - kEndMarkLength / 2, edge, along + kEndMarkLength / 2);
            else
                display_line(along - kEndMarkLength / 2, edge, along + kEndMarkLength / 2, edge);
        }
    }
    return end;
}

} // namespace

int chip_type_length(double pixels)
{
    // Negative lengths become 0 and huge ones stop at twice the longer image side, 1280 for 640 by
    // 480, so the conversion to int and the sums made with the result stay in range.
    const double longest = 2.0 * std::max({XS, YS, 1});
    return static_cast<int>(std::clamp(pixels, 0.0, longest));
}

void suppress_chip_profile_end_zones(std::string_view type, int x1, int y1, int x2, int y2,
                                     int leadAcross, int zone, std::span<int> profile, bool alongY)
{
    // A zone of no width would mark the band about the centre instead.
    if (zone < 1)
        return;
    mask_profile_end_zones(type, x1, y1, x2, y2, leadAcross, zone, 1, profile, alongY, false);
}

int locate_chip_body(int x1, int y1, int x2, int y2, int w, int h, int* x100, int* y100, int clip,
                     int* end1, int* end2)
{
    const int cx = (x1 + x2) / 2;
    const int cy = (y1 + y2) / 2;
    *x100 = 100 * cx;
    *y100 = 100 * cy;
    // The outputs already hold the box centre here, so a caller with an empty window still gets a
    // usable place.
    if (w <= 0 || h <= 0)
        return 0;
    const CurTypeGeometry& g = scan_context().road.dispatch.geometry;
    const ChipBodyMethod method = chip_body_method(g.camdata[0]);
    const ChipAxes ax = ChipAxesOf(x1, y1, x2, y2, w, h, g);
    const int crossCentre = ax.alongY ? cx : cy;
    // These point at the caller's outputs, so every pass writes its result straight there and the
    // next one reads it back.
    int* const along100 = ax.alongY ? y100 : x100;
    int* const cross100 = ax.alongY ? x100 : y100;

    // 1, 2: along the axis through the box centre.
    std::vector<int> p =
        ChipProfile(ax, true, crossCentre, ax.a1, ax.a2 - ax.a1, 2, (ax.c2 - ax.c1) / 2, false);
    // The zones must be masked before the search, which reads this same vector; the profile
    // sampled anew in step 4 needs it again.
    ChipSuppressEndZones(ax, x1, y1, x2, y2, g, p);
    *along100 = ChipSearchAlong(ax, g, method, p).position + 100 * ax.a1 + 50 * ax.alongWindow;
    // 3: across the axis at the body's place along it.
    *cross100 =
        ChipSearchAcross(ax, g, method, *along100 / 100) + 100 * ax.c1 + 50 * ax.crossWindow;
    // 4: along again, through the body's place across.
    p = ChipProfile(ax, true, *cross100 / 100, ax.a1, ax.a2 - ax.a1, 2, ax.crossWindow / 4,
                    clip != 0);
    ChipSuppressEndZones(ax, x1, y1, x2, y2, g, p);
    const ChipBodySearch final = ChipSearchAlong(ax, g, method, p);
    *along100 = final.position + 100 * ax.a1 + 50 * ax.alongWindow;
    // 5: the two ends across the axis.
    if ((g.camdata[0] & kEndsBit) != 0 && end1 != nullptr && end2 != nullptr)
    {
        // Each end is sampled half a lead inside the window's edge: a centre of 100, a window of
        // 40 and leads of 10 give 85 and 115. Without the type's bit or either pointer, end1 and
        // end2 stay untouched.
        const int at = *along100 / 100;
        *end1 = ChipMeasureEnd(ax, g, at + ax.leadAlong / 2 - ax.alongWindow / 2);
        *end2 = ChipMeasureEnd(ax, g, at + ax.alongWindow / 2 - ax.leadAlong / 2);
    }
    return method == ChipBodyMethod::RunningSum ? 0 : final.extreme;
}

int check_chip_body_edges(int x1, int y1, int x2, int y2, int ori)
{
    CurTypeGeometry& g = scan_context().road.dispatch.geometry;
    const int lx = chip_type_length(g.bodyLengthX);
    const int ly = chip_type_length(g.bodyLengthY);
    const bool turned = angle_is_90_or_270(ori);
    // The window takes half the body length in one direction and the full length in the other. A
    // body of 60 by 20 gives 31 by 21, or 61 by 11 when turned.
    const int wb = turned ? lx + 1 : lx / 2 + 1;
    const int hb = turned ? ly / 2 + 1 : ly + 1;
    int x100 = 0, y100 = 0;
    const int camdata1 = g.camdata[0];
    // The shared geometry is changed because locate_chip_body reads its method from there. This
    // value has the ends bit clear, so the null end pointers are not used. The type's own value
    // must be back before anything else reads it.
    g.camdata[0] = kCentreSurroundOnly;
    locate_chip_body(x1, y1, x2, y2, wb, hb, &x100, &y100, 0, nullptr, nullptr);
    g.camdata[0] = camdata1;
    const int x = x100 / 100;
    const int y = y100 / 100;
    int mean = 0, sigma = 0;
    box_mean_sigma_plain(x - wb / 2, y - hb / 2, x - wb / 2 + wb, y - hb / 2 + hb, &mean, &sigma);
    // numPins[0] serves as a grey limit here: with mean 120 and sigma 15 the check goes on only
    // when it is below 105.
    if (g.numPins[0] >= mean - sigma)
        return 0;
    // The profile is one and a half body lengths long, but the peak search below covers only the
    // first body length.
    const int length = turned ? 3 * ly / 2 : 3 * lx / 2;
    const int span = turned ? ly : lx;
    if (length < 3 || span < 3)
        return 0;
    std::vector<int> profile(static_cast<std::size_t>(length), 0);
    if (turned)
        get_v_ruler(x, y - hb, length, profile.data(), 1, std::max(lx / 5, 1), 5);
    else
        get_h_ruler(x - wb, y, length, profile.data(), 1, std::max(ly / 5, 1), 5);
    std::vector<int> difference(profile.size(), 0);
    diff_vector(profile.data(), difference.data(), length, 1);
    // The factor 100 cancels out in d, and the sign, which depends on the turn, is lost in the
    // absolute values below.
    const int largest = 100 * max_index(difference.data(), span);
    const int smallest = 100 * min_index(difference.data(), span);
    const int d = (turned ? smallest - largest : largest - smallest) / 100;
    const int reference = turned ? hb : wb;
    // The edges must lie strictly between 0.8 and 1.2 window sizes apart: for a reference of 31,
    // distances of 25 to 37 pass, while 24 and 38 fail.
    if (10 * std::abs(d) <= 8 * reference || 10 * std::abs(d) >= 12 * reference)
        return 0;
    if (get_fast_flag() == 0)
    {
        display_set_colour(1);
        display_box(x - wb / 2, y - hb / 2, x - wb / 2 + wb, y - hb / 2 + hb);
    }
    return 1;
}
