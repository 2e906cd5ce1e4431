/*
 * Finds where the two ends of a chip lie across its axis, as image positions x100. Both measures
 * take the lengths from AxesOf, read one profile across the axis at either side of the given
 * centre with AcrossProfile, and locate the end in it with EndPosition. The cap measure reads on
 * the ends themselves; the extrapolated one reads on the body between them and stretches the
 * result outwards. The centre is in whole pixels along the axis, q1 belongs to the line at centre
 * - offset, and both pointers must be valid.
 */
#include "engine/components/chip/reflow/ChipEnds.h"

#include "engine/components/chip/measures/ChipBody.h"
#include "engine/components/chip/measures/PlaneProfile.h"
#include "engine/components/entries/TwinBandFilters.h"

#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/board/links/ScaleLink.h"
#include "engine/frame/log/Logger.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/profiles/ProfileFilters.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ViewScan.h"

#include <vector>

namespace
{

constexpr kyv::log::Logger kChipEndsLog("inspection", LOG_LEVEL_GENERAL);
constexpr int kCapFlanks = 2;
constexpr int kInnerFlanks = 8;
constexpr int kInnerLines = 6;

// The chip's lengths along and across its axis.
struct EndAxes
{
    bool alongX; // the axis runs along x (90 and 270 degrees)
    int body;    // body length along the axis
    int bodyAcross;
    int leadAlong;
    int leadAcross;
    int acrossStart; // the box's first pixel across the axis
    int acrossCount; // the box's size across
};

EndAxes AxesOf(int x1, int y1, int x2, int y2, int ori)
{
    const CurTypeGeometry& g = scan_context().road.dispatch.geometry;
    const bool alongX = angle_is_90_or_270(ori);
    const int bx = chip_type_length(g.bodyLengthX);
    const int by = chip_type_length(g.bodyLengthY);
    const int lx = chip_type_length(g.leads[0]);
    const int ly = chip_type_length(g.leads[1]);
    if (alongX)
        return {true, bx, by, lx, ly, y1, y2 - y1};
    // At other angles the axis runs along y, so body and lead lengths swap roles and the box is
    // crossed in x. The count leaves out the box's last pixel.
    return {false, by, bx, ly, lx, x1, x2 - x1};
}

// A profile across the axis of the plane at `along`, its band drawn unless
// fast.
std::vector<int> AcrossProfile(const unsigned char* plane, const EndAxes& ax, int along, int step,
                               int count, bool draw)
{
    if (draw && get_fast_flag() == 0)
    {
        const int half = step * (count - 1) / 2;
        if (ax.alongX)
            display_box(along - half, ax.acrossStart, along + half,
                        ax.acrossStart + ax.acrossCount);
        else
            display_box(ax.acrossStart, along - half, ax.acrossStart + ax.acrossCount,
                        along + half);
    }
    // At 90 and 270 degrees the profile across runs down a column.
    return ax.alongX
               ? plane_profile(plane, false, along, ax.acrossStart, ax.acrossCount, step, count)
               : plane_profile(plane, true, ax.acrossStart, along, ax.acrossCount, step, count);
}

// The end's position x100 by the centre-minus-surround filter over the
// profile; its filter value into strength.
int EndPosition(std::vector<int>& profile, const EndAxes& ax, int flanks, bool maximum,
                int* strength)
{
    const int n = static_cast<int>(profile.size());
    std::vector<int> filtered(profile.size(), 0);
    const int at = find_contrast_edge(filtered.data(), profile.data(), 0, n, ax.leadAcross, flanks,
                                      maximum ? 1 : 0, 1, strength);
    // The filter answers a window start within the profile; the box start and half a window turn
    // it into the end's centre in the image. An answer of 1250 with acrossStart 40 and leadAcross
    // 16 gives 1250 + 4000 + 800 = 6050, pixel 60.5.
    return at + 100 * ax.acrossStart + 50 * ax.leadAcross;
}

} // namespace

int measure_chip_ends_cap(int x1, int y1, int x2, int y2, int centre, int ori, int* q1, int* q2)
{
    const EndAxes ax = AxesOf(x1, y1, x2, y2, ori);
    // Distance from the body centre to the middle of either end: body 60 and lead 12 give 24, so
    // centre 100 puts the profiles at 76 and 124.
    const int offset = (ax.body - ax.leadAlong) / 2;
    int sum = 0;
    int* const ends[2] = {q1, q2};
    const int along[2] = {centre - offset, centre + offset};
    for (int k = 0; k < 2; ++k)
    {
        // Half as many lines as the lead is long, 2 apart, spread the band over about the whole
        // lead.
        std::vector<int> p = AcrossProfile(gram, ax, along[k], 2, ax.leadAlong / 2, true);
        int strength = 0;
        *ends[k] = EndPosition(p, ax, kCapFlanks, true, &strength);
        sum += strength;
    }
    return sum;
}

int measure_chip_ends_extrapolated(const unsigned char* image, int x1, int y1, int x2, int y2,
                                   int centre, int ori, int polarity, int* q1, int* q2)
{
    const EndAxes ax = AxesOf(x1, y1, x2, y2, ori);
    const CurTypeGeometry& g = scan_context().road.dispatch.geometry;
    const ScaleLink& scales = scale_link();
    // Without a scale the inset becomes 0 and the lines sit right at the inner edges of the ends.
    const double inset = ax.alongX ? scales.MicronsToPixelsX(g.padValue6).value_or(0.0)
                                   : scales.MicronsToPixelsY(g.padValue6).value_or(0.0);
    const int a = chip_type_length(inset);
    // The lines lie on the body, the inset away from the ends: body 60, lead 12 and inset 3 give
    // 30 - 12 - 3 = 15 either side of the centre.
    const int offset = ax.body / 2 - ax.leadAlong - a;
    int sum = 0;
    int* const ends[2] = {q1, q2};
    const int along[2] = {centre - offset, centre + offset};
    for (int k = 0; k < 2; ++k)
    {
        std::vector<int> p = AcrossProfile(image, ax, along[k], 1, kInnerLines, false);
        // The sums raise the profile to nine times its level, so this strength is on another scale
        // than the one from measure_chip_ends_cap, which filters plain means.
        smooth3_sum_twice(p.data(), static_cast<int>(p.size()));
        int strength = 0;
        *ends[k] = EndPosition(p, ax, kInnerFlanks, polarity != 0, &strength);
        sum += strength;
    }
    // The distance between the two lines, 30 in the example above. At 0 or below the lines meet or
    // change sides and the stretch factor has no meaning, so q1 and q2 stay as measured.
    const int d = ax.body - 2 * a - 2 * ax.leadAlong;
    if (d <= 0)
    {
        kChipEndsLog.Line("measure_chip_ends_extrapolated",
                          "no room between the measuring lines (body %d, inset %d, lead %d): "
                          "ends not extrapolated",
                          ax.body, a, ax.leadAlong);
        return sum;
    }
    // The mean has to be taken before q1 is overwritten, as both ends are stretched about it. With
    // body 60 and d = 30 the factor is 2, so 5000 and 5400 about 5200 become 4800 and 5600, the
    // tilt carried out to the full body length.
    const int mean = (*q1 + *q2) / 2;
    const double factor = static_cast<double>(ax.body) / d;
    *q1 = mean + static_cast<int>(factor * (*q1 - mean));
    *q2 = mean + static_cast<int>(factor * (*q2 - mean));
    return sum;
}
