/*
 * Runs the finder over a box split into two regions and turns each into a black and white mask of
 * its labelled blobs. Start drives the work: it smooths the whole box unless stretching is on,
 * then for each region thresholds, labels, selects a blob, calculates its features and writes the
 * mask. The steps talk through the current region's corners, labels_ and the image itself, so
 * MakeRegionCurrent must come first and the order matters. The thresholds are kept because the
 * grey levels they came from are overwritten.
 */
#include "engine/components/features/Feature.h"

#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/components/context/ComponentContext.h"
#include "engine/components/features/FeatureLog.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/inspection/legacy/algorithms/BoxImageOps.h"

#include <algorithm>
#include <cstddef>
#include <vector>

CFeature::CFeature(int x0, int y0, int x1, int y1, int orientation, unsigned char* image,
                   const Settings& settings)
    : image_(image), settings_(settings), bx0_(x0), bx1_(x1), by0_(y0), by1_(y1),
      orientation_(orientation)
{
    // The regions share the split line, and region 2 takes the odd pixel: x from 10 to 31 splits
    // at 20, giving widths of 10 and 11.
    if (Turned())
    {
        const int xm = x0 + (x1 - x0) / 2;
        r1x1_ = xm;
        r2x0_ = xm;
        r1y1_ = y1;
        r2y0_ = y0;
    }
    else
    {
        const int ym = y0 + (y1 - y0) / 2;
        r1x1_ = x1;
        r2x0_ = x0;
        r1y1_ = ym;
        r2y0_ = ym;
    }
    // Region 2 may be one pixel larger than region 1; the matrices cover the
    // larger with a spare column and row.
    const int w = std::max({r1x1_ - x0, x1 - r2x0_, 0});
    const int h = std::max({r1y1_ - y0, y1 - r2y0_, 0});
    for (LabelMatrix* m : {&savedLabels_, &scratch_, &labels_, &marks_, &copy_})
        *m = LabelMatrix(w + 3, h + 3);
}

bool CFeature::BoxInsideImage() const
{
    // The corners are inclusive, so the far ones must be strictly below XS and YS, and the box
    // needs at least two pixels each way.
    return image_ != nullptr && bx0_ >= 0 && by0_ >= 0 && bx0_ < bx1_ && by0_ < by1_ && bx1_ < XS &&
           by1_ < YS;
}

unsigned char& CFeature::Pixel(int x, int y) const
{
    // There is no bounds check here; callers rely on BoxInsideImage having passed. A pixel_step
    // below 1 counts as 1.
    return image_[static_cast<std::size_t>(y) * static_cast<std::size_t>(image_pitch) +
                  static_cast<std::size_t>(x) * static_cast<std::size_t>(std::max(pixel_step, 1))];
}

FeatureFinderState& CFeature::State() const
{
    return kyv::components::scan_thread_components().featureFinder;
}

int CFeature::EndIndex(int pass) const
{
    const bool regionOneFirst = orientation_ == 0 || orientation_ == 90;
    // At 0 and 90 degrees pass 1 maps to 0 and pass 2 to 1; at 180 and 270 the two are swapped.
    return (pass == 1) == regionOneFirst ? 0 : 1;
}

void CFeature::MakeRegionCurrent(int pass)
{
    pass_ = pass == 2 ? 2 : 1;
    rx0_ = pass_ == 1 ? bx0_ : r2x0_;
    rx1_ = pass_ == 1 ? r1x1_ : bx1_;
    ry0_ = pass_ == 1 ? by0_ : r2y0_;
    ry1_ = pass_ == 1 ? r1y1_ : by1_;
    // These are differences, not counts: region cells run from 0 to w_ and 0 to h_ inclusive.
    w_ = rx1_ - rx0_;
    h_ = ry1_ - ry0_;
}

void CFeature::Start(int show)
{
    kFeatureLog.Entering("CFeature::Start", "Start Feature Finder");
    if (!BoxInsideImage())
    {
        // The callers test the box; one that leaves the image is refused
        // here rather than read past the planes.
        kFeatureLog.Line("CFeature::Start", "box %d %d %d %d outside the %d x %d image: not run",
                         bx0_, by0_, bx1_, by1_, XS, YS);
        kFeatureLog.Exiting("CFeature::Start", "Finished Feature Finder");
        return;
    }
    std::array<int, 4> filter{};
    get_cur_raw_filt_data_mask(filter.data(), 0);
    const int pairingMode = filter[2];

    fill_image_rows(image_, bx0_, by0_, bx1_, by1_, 0);
    if (settings_.stretch == 0)
        SmoothBox();
    // These calls follow SmoothBox because the split line lies inside the box, where smoothing
    // would rewrite anything put there earlier.
    fill_image_rows(image_, bx0_, by0_, r1x1_, r1y1_, 0);
    fill_image_rows(image_, r2x0_, r2y0_, bx1_, by1_, 0);

    for (int pass = 1; pass <= 2; ++pass)
    {
        MakeRegionCurrent(pass);
        PrepareRegion(pass);
        labelCount_ = LabelBlobs();
        SelectJointBlob(pass);
        // This waits for pass 2, when region 1's labels and count have been saved. Mode 2 always
        // runs it, mode 1 only when trainingMode is 3.
        if (pass == 2 && (pairingMode == 2 || (pairingMode == 1 && settings_.trainingMode == 3)))
            CheckBiggestBlob(labelCount_);
        CalculateFeatures(pass);
        if (pass == 1)
        {
            // LabelBlobs clears labels_ at the start of pass 2, so region 1's result has to be
            // copied out here.
            regionOneLabelCount_ = labelCount_;
            savedLabels_.CopyLabels(labels_, w_ + 1, h_ + 1);
        }
        WriteBlobMask();
    }
    // The corners and size go back to region 1, but labels_ still holds region 2; region 1's
    // labels are in savedLabels_.
    MakeRegionCurrent(1);

    if (settings_.followUp == 0 && show == 1 && gram != nullptr)
        for (int y = by0_; y <= by1_; ++y)
            for (int x = bx0_; x <= bx1_; ++x)
                gram[static_cast<std::size_t>(y) * static_cast<std::size_t>(gram_pitch) +
                     static_cast<std::size_t>(x)] = Pixel(x, y);
    if (settings_.followUp == 0)
        GetLocationAndJointResults();
    kFeatureLog.Exiting("CFeature::Start", "Finished Feature Finder");
}

void CFeature::SmoothBox()
{
    const int width = bx1_ - bx0_ + 1;
    const int height = by1_ - by0_ + 1;
    // Means are taken from this copy, so pixels already smoothed do not feed into their
    // neighbours. The box's outermost pixels are read but not changed.
    std::vector<int> before(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const auto at = [&](int x, int y) -> int&
    {
        return before[static_cast<std::size_t>(y - by0_) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x - bx0_)];
    };
    for (int y = by0_; y <= by1_; ++y)
        for (int x = bx0_; x <= bx1_; ++x)
            at(x, y) = Pixel(x, y);
    for (int y = by0_ + 1; y <= by1_ - 1; ++y)
        for (int x = bx0_ + 1; x <= bx1_ - 1; ++x)
        {
            int sum = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    sum += at(x + dx, y + dy);
            Pixel(x, y) = static_cast<unsigned char>(sum / 9);
        }
}

int CFeature::ReadThresholdRule() const
{
    std::array<int, 4> filter{};
    get_cur_raw_filt_data_mask(filter.data(), 0);
    // This is the setting the message in PrepareRegion calls FILTER value 4.
    return filter[3];
}

void CFeature::PrepareRegion(int pass)
{
    const int rule = ReadThresholdRule();
    if (settings_.stretch != 0)
    {
        // Contrast stretch over the region less its last column and row,
        // then every level above 200 clamped.
        int hi = 0, lo = 255;
        for (int y = ry0_; y < ry1_; ++y)
            for (int x = rx0_; x < rx1_; ++x)
            {
                hi = std::max(hi, static_cast<int>(Pixel(x, y)));
                lo = std::min(lo, static_cast<int>(Pixel(x, y)));
            }
        // A flat region would otherwise divide by zero. With levels 40 to 140, a pixel of 90
        // becomes 127, and one of 120 reaches 204 and is then held to 200.
        const int d = hi > lo ? hi - lo : 1;
        for (int y = ry0_; y <= ry1_; ++y)
            for (int x = rx0_; x <= rx1_; ++x)
            {
                // The last column and row were not in the range: hold them
                // to the byte rather than let them wrap.
                const int v = std::clamp((Pixel(x, y) - lo) * 255 / d, 0, 255);
                Pixel(x, y) = static_cast<unsigned char>(std::min(v, 200));
            }
    }
    // Only the middle half each way sets the threshold, so pixels near the region's edges do not
    // move it: x from 10 to 30 is sampled from 15 to 24.
    const int qx = (rx1_ - rx0_) / 4;
    const int qy = (ry1_ - ry0_) / 4;
    int hi = 0, lo = 255;
    for (int y = ry0_ + qy; y < ry1_ - qy; ++y)
        for (int x = rx0_ + qx; x < rx1_ - qx; ++x)
        {
            hi = std::max(hi, static_cast<int>(Pixel(x, y)));
            lo = std::min(lo, static_cast<int>(Pixel(x, y)));
        }
    // This needs a region of zero width or height, as when x from 5 to 6 splits into 5 to 5 and 5
    // to 6. The threshold is then 0 and every pixel turns white.
    if (lo > hi)
        lo = hi; // an inner box without pixels
    // With hi 180 and lo 40, rule 0 gives 90, rule 1 gives 70 and rule 2 gives 110.
    int threshold = hi / 2;
    switch (rule)
    {
    case 0:
        break;
    case 1:
        threshold = (hi - lo) / 2;
        break;
    case 2:
        threshold = (hi + lo) / 2;
        break;
    default:
        kFeatureLog.Line("CFeature::PrepareRegion",
                         "FILTER value 4 = %d is not 0, 1 or 2: threshold max / 2", rule);
        break;
    }
    threshold_[pass == 2 ? 1 : 0] = threshold;
    for (int y = ry0_; y <= ry1_; ++y)
        for (int x = rx0_; x <= rx1_; ++x)
            Pixel(x, y) = Pixel(x, y) >= threshold ? 255 : 0;
}

void CFeature::WriteBlobMask()
{
    for (int x = rx0_; x <= rx0_ + w_; ++x)
        for (int y = ry0_; y <= ry1_; ++y)
            Pixel(x, y) = labels_.At(x - rx0_, y - ry0_) > 0 ? 255 : 0;
}

void CFeature::GetLocationResults(int& joint1X, int& joint1Y, int& joint2X, int& joint2Y,
                                  int& jointExtent, int& jointSpan, int& span1, int& span2,
                                  int& extent1, int& extent2, int& pairFound) const
{
    // The centres come from the shared context, not this object, so read them before another
    // finder runs there. The casts below drop fractions.
    const FeatureFinderState& state = State();
    joint1X = state.joints[0].centreX;
    joint1Y = state.joints[0].centreY;
    joint2X = state.joints[1].centreX;
    joint2Y = state.joints[1].centreY;
    jointExtent = static_cast<int>(mean_of_nonzero(block_.extent[0], block_.extent[1]));
    jointSpan = static_cast<int>(mean_of_nonzero(block_.span[0], block_.span[1]));
    span1 = static_cast<int>(block_.span[0]);
    span2 = static_cast<int>(block_.span[1]);
    extent1 = static_cast<int>(block_.extent[0]);
    extent2 = static_cast<int>(block_.extent[1]);
    pairFound = pairFound_;
}

void CFeature::GetFillResults(int& fill1, int& fill2) const
{
    // Both stay 0 if Start refused the box or followUp was set.
    fill1 = fill1_;
    fill2 = fill2_;
}
