/*
 * Scores whether a chip is present from grey levels on and around its body. Each function works in
 * coordinates along and across the chip's axis, so the same arithmetic serves both orientations,
 * and turns back to x and y where boxes and rulers are read. The classifier vector takes its last
 * four values from the joint zones of the reflow score, so building it rewrites vram3 there as
 * well. Sizes come from the geometry in the scan context, which must hold the current type before
 * a call.
 */
#include "engine/components/chip/reflow/ChipPresence.h"

#include "engine/components/boxes/ImagePairs.h"
#include "engine/components/chip/measures/BoxStatistics.h"
#include "engine/components/chip/measures/ChipBody.h"
#include "engine/components/pads/PadClassification.h"

#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/frame/log/Logger.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/analysis/ImageAccess.h"
#include "engine/image/legacy/profiles/ProfileFilters.h"
#include "engine/image/legacy/profiles/ProfilePeaks.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ViewScan.h"
#include "engine/machineio/opto22/Opto22Functions.h"

#include <algorithm>
#include <vector>

namespace
{

constexpr kyv::log::Logger kChipPresenceLog("inspection", LOG_LEVEL_GENERAL);
constexpr int kWaveResistorBase = 250;
constexpr int kPostBase = 200;
constexpr int kProfileMargin = 4;

struct Box
{
    int x1, y1, x2, y2;
};

// A box from its extent along the axis and across it.
Box AxisBox(bool alongX, int a1, int a2, int c1, int c2)
{
    return alongX ? Box{a1, c1, a2, c2} : Box{c1, a1, c2, a2};
}

// Mean and sample sigma of the plane over the box held inside the image
// (the statistics read unchecked), the box drawn unless fast.
void PlaneBoxStats(const unsigned char* plane, Box b, int* mean, int* sigma)
{
    // The upper edge is held to the lower edge already clamped, so a box wholly outside the image
    // collapses instead of turning inside out.
    b.x1 = std::clamp(b.x1, 0, XS);
    b.x2 = std::clamp(b.x2, b.x1, XS);
    b.y1 = std::clamp(b.y1, 0, YS);
    b.y2 = std::clamp(b.y2, b.y1, YS);
    int stats[3] = {};
    pad_grey_stats(plane, b.x1, b.y1, b.x2, b.y2, stats);
    *mean = stats[0];
    *sigma = stats[1];
    if (get_fast_flag() == 0)
        display_box(b.x1, b.y1, b.x2, b.y2);
}

// A profile of n samples along the axis from `from` on the line `at`
// across it, averaging `count` lines one apart.
std::vector<int> AlongProfile(bool alongX, int from, int at, int n, int count)
{
    std::vector<int> p(static_cast<std::size_t>(std::max(n, 0)), 0);
    // Callers test the length before they take a minimum, since an empty profile has none.
    if (n < 1)
        return p;
    if (alongX)
        get_h_ruler(from, at, n, p.data(), 1, 1, std::max(count, 1));
    else
        get_v_ruler(at, from, n, p.data(), 1, 1, std::max(count, 1));
    return p;
}

} // namespace

int post_chip_presence(int x1, int y1, int x2, int y2, int ori, JointZoneMeasures* zones)
{
    // vram3 receives the difference and vram2 is one of its sources, so no zone can be measured
    // without both. The caller's zones stay untouched on this return.
    if (vram3 == nullptr || vram2 == nullptr)
    {
        kChipPresenceLog.Line("post_chip_presence", "no second or third image: presence 0");
        return 0;
    }
    const CurTypeGeometry& g = scan_context().road.dispatch.geometry;
    const bool alongX = angle_is_90_or_270(ori);
    const int a1 = alongX ? x1 : y1;
    const int a2 = alongX ? x2 : y2;
    const int body = chip_type_length(alongX ? g.bodyLengthX : g.bodyLengthY);
    const int across = chip_type_length(alongX ? g.bodyLengthY : g.bodyLengthX);
    const int c = alongX ? (y1 + y2) / 2 : (x1 + x2) / 2;
    // The zone takes three quarters of the room between box edge and body end. A box of 100 with a
    // body of 60 leaves 20 at either end: joint is 60, length 15 and inset 3, so the first zone
    // covers 3 to 18 of those 20 pixels and the second mirrors it.
    const int joint = 3 * ((a2 - a1 - body) / 2);
    const int length = joint / 4;
    const int inset = length / 4;
    const Box first =
        AxisBox(alongX, a1 + inset, a1 + inset + length, c - across / 2, c - across / 2 + across);
    const Box second =
        AxisBox(alongX, a2 - inset - length, a2 - inset, c - across / 2, c - across / 2 + across);
    JointZoneMeasures m;
    display_set_colour(3);
    int* const means[2] = {&m.mean1, &m.mean2};
    int* const sigmas[2] = {&m.sigma1, &m.sigma2};
    const Box boxes[2] = {first, second};
    for (int k = 0; k < 2; ++k)
    {
        const Box& b = boxes[k];
        // The difference must be in vram3 before the statistics read it back; they leave out a
        // one-pixel rim of the area just written.
        abs_diff_images(vram3, vram, vram2, b.x1, b.y1, b.x2, b.y2);
        PlaneBoxStats(vram3, {b.x1 + 1, b.y1 + 1, b.x2 - 1, b.y2 - 1}, means[k], sigmas[k]);
    }
    kChipPresenceLog.Line("post_chip_presence", "pres gezs: M = %3d %3d S= %3d %3d", m.mean1,
                          m.mean2, m.sigma1, m.sigma2);
    if (zones != nullptr)
        *zones = m;
    // More change between the images lowers the score: means of 30 and 50 give 120, and a sum
    // above 200 makes it negative.
    return kPostBase - m.mean1 - m.mean2;
}

// A resistor is placed by the measured centre in along and across, a capacitor by the box alone.
// An empty type name matches neither letter and scores 0.
int wave_chip_presence(const std::string& type, int x1, int y1, int x2, int y2, int along,
                       int across, int ori)
{
    const CurTypeGeometry& g = scan_context().road.dispatch.geometry;
    const bool alongX = angle_is_90_or_270(ori);
    const char letter = type.empty() ? '\0' : type[0];
    if (letter == 'r')
    {
        const int half = chip_type_length(alongX ? g.bodyLengthX : g.bodyLengthY) / 2;
        const int padAlong = chip_type_length(alongX ? g.pads[0] : g.pads[1]);
        const int padAcross = chip_type_length(alongX ? g.pads[1] : g.pads[0]);
        const int gap = alongX ? g.pads[2] : g.pads[3];
        const int c1 = across - padAcross / 2;
        const int c2 = c1 + padAcross;
        display_set_colour(4);
        int mean1 = 0, mean2 = 0, sigma = 0;
        // With along 200, half 30, gap 5 and padAlong 20 the pads span 145 to 165 and 235 to 255.
        // Their sigma is read into one variable and not used.
        const Box b1 = AxisBox(alongX, along - half - gap - padAlong, along - half - gap, c1, c2);
        const Box b2 = AxisBox(alongX, along + half + gap, along + half + gap + padAlong, c1, c2);
        box_mean_sigma(b1.x1, b1.y1, b1.x2, b1.y2, &mean1, &sigma);
        box_mean_sigma(b2.x1, b2.y1, b2.x2, b2.y2, &mean2, &sigma);
        return kWaveResistorBase - (mean1 + mean2) / 2;
    }
    if (letter == 'c')
    {
        const int length = alongX ? x2 - x1 : y2 - y1;
        const int other = alongX ? y2 - y1 : x2 - x1;
        // A box from 100 to 180 gives start 130 and 20 samples. Below four pixels of length the
        // quarter rounds to 0, the profile is empty and the score is 0.
        const int start = (alongX ? x1 : y1) + 3 * length / 8;
        const int centre = alongX ? (y1 + y2) / 2 : (x1 + x2) / 2;
        std::vector<int> p = AlongProfile(alongX, start, centre, length / 4, other / 3 + 2);
        if (p.empty())
            return 0;
        smooth3_twice(p.data(), static_cast<int>(p.size()));
        return *std::min_element(p.begin(), p.end());
    }
    return 0;
}

int chip_feature_vector(int x1, int y1, int x2, int y2, int along, int across, int ori,
                        ChipPostVector& values)
{
    // Also clears the slots past the ninth, and leaves a defined 0 wherever a profile is too short
    // to measure.
    values.fill(0);
    const CurTypeGeometry& g = scan_context().road.dispatch.geometry;
    const bool alongX = angle_is_90_or_270(ori);
    const int body = chip_type_length(alongX ? g.bodyLengthX : g.bodyLengthY);
    const int width = chip_type_length(alongX ? g.bodyLengthY : g.bodyLengthX);
    const int band = 2 * width / 3;

    // 0: the darkest point of the middle two thirds.
    std::vector<int> middle = AlongProfile(alongX, along - body / 3, across, 2 * body / 3, band);
    if (!middle.empty())
    {
        smooth3_twice(middle.data(), static_cast<int>(middle.size()));
        values[0] = *std::min_element(middle.begin(), middle.end());
    }

    // 1 to 4: the strongest rise and fall in either half of the whole body.
    const int n = body + 2 * kProfileMargin;
    std::vector<int> whole =
        AlongProfile(alongX, along - body / 2 - kProfileMargin, across, n, band);
    if (n >= 2)
    {
        // Sums serve as well as means here, because only positions are kept and a common factor
        // does not move them.
        smooth3_sum_twice(whole.data(), n);
        std::vector<int> difference(whole.size(), 0);
        diff_profile(whole.data(), difference.data(), 0, n);
        const int half = n / 2;
        values[1] = find_max_subpixel(difference.data(), half);
        values[2] = find_min_subpixel(difference.data(), half);
        // The second half is searched from its own start, so 100 * half puts its positions back on
        // the whole profile: a body of 60 has n 68 and adds 3400. All four positions count from
        // the profile's start, not the image's.
        values[3] = find_max_subpixel(difference.data() + half, n - half) + 100 * half;
        values[4] = find_min_subpixel(difference.data() + half, n - half) + 100 * half;
    }

    // 5 to 8: the joint zones.
    JointZoneMeasures zones;
    // The returned score is dropped. Without the planes zones keeps its zeros, so values 5 to 8
    // stay 0.
    post_chip_presence(x1, y1, x2, y2, ori, &zones);
    values[5] = zones.mean1;
    values[6] = zones.mean2;
    values[7] = zones.sigma1;
    values[8] = zones.sigma2;
    return kChipPostFeatures;
}
