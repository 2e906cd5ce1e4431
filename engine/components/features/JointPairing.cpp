// The feature finder's pairing of the two joints by their expected
// distance, and the pad fill measured in a window beyond each joint.

#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/components/context/ComponentContext.h"
#include "engine/components/features/Feature.h"
#include "engine/components/features/FeatureLog.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/inspection/legacy/board/ViewScan.h"
#include "engine/paste/calibration/Scales.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>

// Pairs one of the three biggest blobs of region 1 with one of region 2 whose spacing along the
// chip axis fits the expected distance. The distance is loaded only when filter[2] is 1; otherwise
// expected and tolerance are both 0, no spacing can pass the test, and only the fallback centres
// at the end can be set.
void CFeature::CheckBiggestBlob(int regionTwoCount)
{
    kFeatureLog.Entering("CFeature::CheckBiggestBlob");
    std::array<int, 4> filter{};
    get_cur_raw_filt_data_mask(filter.data(), 0);
    int expected = 0;
    if (filter[2] == 1)
    {
        expected = settings_.expectedDistance;
        set_cur_dev_filter(1, static_cast<int>(pixels_to_microns_x(expected) + 0.5));
    }
    const bool narrow = filter[0] < 3;
    // With expected at 50 the narrow case allows 5, so spacings 46 to 55 pass; the wide case
    // allows 20, so 31 to 70 pass. Integer division makes the narrow tolerance 0 when expected is
    // under 10, and then nothing pairs.
    const int tolerance = narrow ? expected / 10 : expected * 40 / 100;
    const int minimumSize = narrow ? 20 : 60;

    // The three biggest blobs of a region, measured without separation in
    // that region's own coordinates; a missing one is at (0, 0), size 0.
    const auto biggestThree = [&](LabelMatrix& m, int count)
    {
        std::array<FeatureBlobMeasure, 3> blobs{};
        std::array<int, 3> labels{-1, -1, -1};
        labels[0] = GetBiggestBlobLabel(m, count, 0, 0);
        labels[1] = GetBiggestBlobLabel(m, count, labels[0], 0);
        labels[2] = GetBiggestBlobLabel(m, count, labels[0], labels[1]);
        for (std::size_t k = 0; k < 3; ++k)
            if (labels[k] != -1)
                MeasureBlob(m, labels[k], blobs[k], 0, 0, 1);
        return blobs;
    };
    const int pass = pass_;
    MakeRegionCurrent(1);
    const std::array<FeatureBlobMeasure, 3> first =
        biggestThree(savedLabels_, regionOneLabelCount_);
    MakeRegionCurrent(2);
    const std::array<FeatureBlobMeasure, 3> second = biggestThree(labels_, regionTwoCount);
    MakeRegionCurrent(pass);

    FeatureFinderState& state = State();
    for (const FeatureBlobMeasure& c : second)
        for (const FeatureBlobMeasure& b : first)
        {
            // The break leaves only the inner loop, but the flag ends each later inner loop at
            // once too. The first match wins, by region 2 blob and then region 1 blob, and a pair
            // found before this call is kept.
            if (pairFound_ != 0)
                break;
            const int along =
                Turned() ? std::abs(c.centreX - b.centreX) : std::abs(c.centreY - b.centreY);
            const int across =
                Turned() ? std::abs(c.centreY - b.centreY) : std::abs(c.centreX - b.centreX);
            if (along > expected - tolerance && along <= expected + tolerance &&
                b.area > minimumSize && c.area > minimumSize && across < 5)
            {
                state.joints[0].centreX = b.centreX;
                state.joints[0].centreY = b.centreY;
                state.joints[1].centreX = c.centreX;
                state.joints[1].centreY = c.centreY;
                pairFound_ = 1;
                selected_.label = c.label;
            }
        }
    // A centre of (0, 0) stands for one not set, so each joint still there gets a corner instead,
    // both at bx0_ but one at by0_ and the other at by1_.
    if (state.joints[0].centreX == 0 && state.joints[0].centreY == 0)
    {
        state.joints[0].centreX = bx0_;
        state.joints[0].centreY = by0_;
    }
    if (state.joints[1].centreX == 0 && state.joints[1].centreY == 0)
    {
        state.joints[1].centreX = bx0_;
        state.joints[1].centreY = by1_;
    }
    kFeatureLog.Exiting("CFeature::CheckBiggestBlob");
}

// Places a pad window beyond each joint and has MeasurePadFill measure it, only when general[1] is
// 1; the return value is 1 either way. The joints' start and end edges must already be in the
// finder state.
int CFeature::GetLocationAndJointResults()
{
    kFeatureLog.Entering("CFeature::GetLocationAndJointResults");
    std::array<int, 6> general{};
    get_cur_dev_general(general.data());
    if (general[1] == 1)
    {
        const FeatureFinderState& state = State();
        const FeatureJoint& j1 = state.joints[0];
        const FeatureJoint& j2 = state.joints[1];
        const int xm1 = (j1.xStart + j1.xEnd) / 2;
        const int ym1 = (j1.yStart + j1.yEnd) / 2;
        const int ym2 = (j2.yStart + j2.yEnd) / 2;
        const int lx = settings_.padLengthX;
        const int ly = settings_.padLengthY;
        const bool draw = get_fast_flag() == 0;
        if (draw)
            display_set_colour(4);
        fillSide_ = 0;
        // Each window from its edge nearer the joint to its far corner.
        std::array<std::array<int, 4>, 2> windows{};
        if (!Turned())
        {
            // The first window runs upward from joint 1, the second downward from joint 2. With
            // yStart 100, padOffset 5 and padLengthY 20 the first goes from row 95 to row 75, and
            // MeasurePadFill puts the reversed corners in order.
            const int y = j1.yStart - settings_.padOffset;
            const int y2 = j2.yEnd + settings_.padOffset + 1;
            windows[0] = {xm1 - lx / 2, y, xm1 + lx / 2, y - ly};
            windows[1] = {xm1 + lx / 2, y2, xm1 - lx / 2, y2 + ly};
        }
        else
        {
            const int x = j1.xStart - settings_.padOffset;
            const int x2 = j2.xEnd + settings_.padOffset + 1;
            windows[0] = {x, ym1 + ly / 2, x - lx, ym1 - ly / 2};
            windows[1] = {x2, ym2 + ly / 2, x2 + lx, ym2 - ly / 2};
        }
        for (int side = 0; side < 2; ++side)
        {
            const auto& w = windows[static_cast<std::size_t>(side)];
            if (draw)
                display_box(w[0], w[1], w[2], w[3]);
            // MeasurePadFill picks fill1_ or fill2_ by this field, so it has to be set before the
            // call.
            fillSide_ = side;
            MeasurePadFill(w[0], w[1], w[2], w[3], 1.0, 1.0);
            fillSide_ = 0;
        }
    }
    kFeatureLog.Exiting("CFeature::GetLocationAndJointResults");
    return 1;
}

// Stores the percentage of window pixels at or below two thirds of threshold_[0]. A zero e or f, a
// window less than 2 wide or high, a null vram or a window with no pixel in the image leaves the
// earlier fill as it was, though fillThreshold_ is updated in each case.
void CFeature::MeasurePadFill(int xa, int ya, int xb, int yb, double e, double f)
{
    xb = std::max(xb, 0);
    yb = std::max(yb, 0);
    if (std::abs(xb - xa) < 2 || std::abs(yb - ya) < 2)
        e = f = 0;
    if (xa > xb)
        std::swap(xa, xb);
    if (ya > yb)
        std::swap(ya, yb);
    fillThreshold_ = 2 * threshold_[0] / 3;
    if (e == 0 || f == 0 || vram == nullptr)
        return;
    // The window held to the image before any pixel is read.
    const int c0 = std::max(xa, 0);
    // The far column and the last two rows of the ordered window are left out: rows 75 to 95 are
    // read as 75 to 93.
    const int c1 = std::min(xb - 1, XS - 1);
    const int r0 = std::max(ya, 0);
    const int r1 = std::min(yb - 2, YS - 1);
    int visited = 0;
    int bright = 0;
    for (int y = r0; y <= r1; ++y)
        for (int x = c0; x <= c1; ++x)
        {
            ++visited;
            const std::size_t at =
                static_cast<std::size_t>(y) * static_cast<std::size_t>(image_pitch) +
                static_cast<std::size_t>(x);
            unsigned char* mark =
                gram == nullptr
                    ? nullptr
                    : gram + static_cast<std::size_t>(y) * static_cast<std::size_t>(gram_pitch) +
                          static_cast<std::size_t>(x);
            if (vram[at] <= fillThreshold_)
            {
                if (mark != nullptr)
                    *mark = 5;
            }
            else if (settings_.followUp == 0)
            {
                if (mark != nullptr)
                    *mark = 0;
                ++bright;
            }
        }
    // An empty window would divide by zero below. Otherwise 130 bright of 400 visited truncates to
    // 32, and the fill is 68.
    if (visited == 0)
        return;
    (fillSide_ == 0 ? fill1_ : fill2_) = 100 - bright * 100 / visited;
}
