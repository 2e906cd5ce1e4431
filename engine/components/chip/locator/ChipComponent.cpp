/*
 * Finds the two joints of a chip in its box and judges its position and stance from them.
 * LocateChip runs a CFeature finder on the image, keeps the joint positions, sizes and shape block
 * in the object, and derives offsets and skew. The tombstone check and the fill display work on
 * those kept values, so they need LocateChip to have run; the bright centre check needs only the
 * box. CopyResults comes last and moves the outcome into the shared result array.
 */
#include "engine/components/chip/locator/ChipComponent.h"

#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/components/chip/locator/ChipDistanceTraining.h"
#include "engine/components/features/Feature.h"
#include "engine/frame/log/Logger.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/display/ScreenText.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ViewScan.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <vector>

namespace
{

constexpr kyv::log::Logger kChipLog("inspection", LOG_LEVEL_GENERAL);

// The row step is the image pitch, which need not equal the width XS. There is no range check, so
// callers hold x and y to the image first.
std::size_t At(int x, int y)
{
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(image_pitch) +
           static_cast<std::size_t>(x);
}

// The inclusive box of an image, held to the image, saved and put back.
class SavedBox
{
public:
    // A box wholly outside the image ends up with its limits crossed, and a null image is skipped:
    // both save nothing, and Restore then writes nothing.
    SavedBox(unsigned char* image, int x1, int y1, int x2, int y2)
        : image_(image), x1_(std::max(x1, 0)), y1_(std::max(y1, 0)), x2_(std::min(x2, XS - 1)),
          y2_(std::min(y2, YS - 1))
    {
        for (int y = y1_; image_ != nullptr && y <= y2_; ++y)
            for (int x = x1_; x <= x2_; ++x)
                pixels_.push_back(image_[At(x, y)]);
    }
    // Must walk the box in the same row order as the constructor, since the pixels are stored
    // without their positions.
    void Restore() const
    {
        std::size_t k = 0;
        for (int y = y1_; image_ != nullptr && y <= y2_; ++y)
            for (int x = x1_; x <= x2_; ++x)
                image_[At(x, y)] = pixels_[k++];
    }

private:
    // Borrowed, not owned: the image has to outlive this object.
    unsigned char* image_;
    int x1_, y1_, x2_, y2_;
    std::vector<unsigned char> pixels_;
};

} // namespace

CChipComponent::CChipComponent(int x1, int y1, int x2, int y2, int orientation, int /*spare*/,
                               int stretch, int followUp, int cutMode, std::string typeName,
                               int trainingMode)
    : x1_(x1), x2_(x2), y1_(y1), y2_(y2), orientation_(orientation), stretch_(stretch),
      followUp_(followUp), cutMode_(cutMode), typeName_(std::move(typeName)),
      trainingMode_(trainingMode)
{
}

int CChipComponent::LocateChip(unsigned char* image, FeatureBlock* blockOut, void* /*spare*/,
                               int carriedResult, int padLengthX, int padLengthY, int padOffset,
                               int show)
{
    kChipLog.Entering("CChipComponent::LocateChip", "START");
    const int expected = kyv::components::chip_distance_training().ExpectedDistance(typeName_);
    std::array<int, 4> filter{};
    get_cur_raw_filt_data_mask(filter.data(), 0);
    // Taken before the finder starts, because the finder receives a writable pointer to the same
    // image.
    const SavedBox saved(image, x1_, y1_, x2_, y2_);

    CFeature::Settings settings;
    settings.stretch = stretch_;
    settings.followUp = followUp_;
    settings.cutMode = cutMode_;
    settings.expectedDistance = expected;
    settings.trainingMode = trainingMode_;
    settings.padLengthX = padLengthX;
    settings.padLengthY = padLengthY;
    settings.padOffset = padOffset;
    CFeature finder(x1_, y1_, x2_, y2_, orientation_, image, settings);
    finder.Start(show);
    finder.GetFeatureBlock(block_);
    // The caller's copy is optional, but the member is always filled, as the tombstone check
    // compares the shapes of both joints from it.
    if (blockOut != nullptr)
        *blockOut = block_;
    finder.GetLocationResults(joint1X_, joint1Y_, joint2X_, joint2Y_, jointExtent_, jointSpan_,
                              span1_, span2_, extent1_, extent2_, result_);
    // On a follow-up pass the result handed in replaces the finder's own and decides below whether
    // offsets are computed.
    if (followUp_ != 0)
        result_ = carriedResult;
    finder.GetFillResults(fill1_, fill2_);

    // A first pass computes offsets whatever its result; a follow-up does so only for a carried
    // result of 0, and otherwise leaves the members as they were.
    if (followUp_ == 0 || result_ == 0)
    {
        const CurTypeGeometry& g = scan_context().road.dispatch.geometry;
        ComputeOffsetsAndSkew(joint1X_, joint1Y_, joint2X_, joint2Y_, g.bodyOffsetX, g.bodyOffsetY,
                              scan_context().road.dispatch.skewPrecision);
    }
    // Only the distance along the chip's axis is recorded, so a sideways shift between the joints
    // does not lengthen it.
    if (filter[2] == 1 && trainingMode_ == 1)
        kyv::components::ChipDistanceTraining::Append(
            kyv::components::ChipDistanceTraining::FilePath(), typeName_,
            Turned() ? std::abs(joint2X_ - joint1X_) : std::abs(joint2Y_ - joint1Y_));
    // Undoes whatever was changed inside the box, so later steps that read this image see the
    // pixels as they were before the search.
    saved.Restore();
    kChipLog.Exiting("CChipComponent::LocateChip", "END");
    return result_;
}

// Offsets are in hundredths of a pixel from the box centre, less the type's body offset. For a
// turned chip in a box from y 100 to 200, a joint at 153 with body offset 1 gives 15300 - 15000 -
// 100 = 200. The across offset uses the midpoint of the joints, hence the factor 50 on their sum.
void CChipComponent::ComputeOffsetsAndSkew(int x1j, int y1j, int x2j, int y2j, double bodyOffsetX,
                                           double bodyOffsetY, double skewPrecision)
{
    if (get_fast_flag() == 0)
    {
        display_set_colour(followUp_ != 0 ? 2 : 1);
        // Success is coded differently on the two passes: 1 on the first, 0 on a follow-up.
        if ((followUp_ == 0 && result_ == 1) || (followUp_ != 0 && result_ == 0))
        {
            draw_cross(x1j, y1j);
            draw_cross(x2j, y2j);
        }
    }
    const int cx = (x1_ + x2_) / 2;
    const int cy = (y1_ + y2_) / 2;
    double rise = 0, run = 0;
    if (Turned())
    {
        topOffset_ = static_cast<int>(100.0 * y1j - 100.0 * cy - 100 * bodyOffsetY);
        bottomOffset_ = static_cast<int>(100.0 * y2j - 100.0 * cy - 100 * bodyOffsetY);
        horizontalOffset_ = static_cast<int>(50.0 * (x1j + x2j) - 100.0 * cx - 100 * bodyOffsetX);
        rise = y2j - y1j;
        run = x2j - x1j;
    }
    else
    {
        topOffset_ = static_cast<int>(100.0 * x1j - 100.0 * cx - 100 * bodyOffsetX);
        bottomOffset_ = static_cast<int>(100.0 * x2j - 100.0 * cx - 100 * bodyOffsetX);
        horizontalOffset_ = static_cast<int>(50.0 * (y1j + y2j) - 100.0 * cy - 100 * bodyOffsetY);
        rise = x2j - x1j;
        run = y2j - y1j;
    }
    // Two joints at one place along the axis give no direction: no skew.
    if (run == 0)
    {
        kChipLog.Line("CChipComponent::LocateChip", "joints at one place along the axis: skew 0");
        skew_ = 0;
        return;
    }
    // Degrees times the precision, cut toward zero: rise 2 over run 40 is about 2.86 degrees,
    // which at precision 10 gives 28. Swapping the joints changes both signs and leaves the angle
    // alone.
    skew_ = static_cast<int>(skewPrecision * std::atan(rise / run) * 180 / 3.14159);
}

bool CChipComponent::ShowJointFill(int limit) const
{
    display_set_colour(4);
    if (orientation_ == 0 || orientation_ == 180)
    {
        dsp_int(fill1_, x2_ + 5, y1_);
        dsp_int(fill2_, x2_ + 5, y2_ - 5);
    }
    else
    {
        dsp_int(fill1_, x1_, y1_ - 15);
        dsp_int(fill2_, x2_ - 25, y1_ - 15);
    }
    // True when either joint is below the limit; a fill equal to the limit passes.
    return fill1_ < limit || fill2_ < limit;
}

// Averages a 20 by 20 window of the display image around the box centre, leaving out pixels beyond
// the image. The mean is a whole number, so 220.9 counts as 220 and stays below the threshold;
// with no pixels at all the flag is 0.
void CChipComponent::CheckBrightCentre()
{
    const int cx = (x1_ + x2_) / 2;
    const int cy = (y1_ + y2_) / 2;
    long sum = 0;
    int count = 0;
    for (int y = cy - 10; vram != nullptr && y < cy + 10; ++y)
        for (int x = cx - 10; x < cx + 10; ++x)
            if (x >= 0 && y >= 0 && x < XS && y < YS)
            {
                sum += vram[At(x, y)];
                ++count;
            }
    brightCentre_ = count > 0 && sum / count >= 221 ? 1 : 0;
}

double CChipComponent::ProfileMean(int across, int width, int n, std::vector<int>* samples) const
{
    // Pixels outside the image are left out of a sample's mean.
    double total = 0;
    for (int k = 0; k < n; ++k)
    {
        long sum = 0;
        int count = 0;
        for (int w = 0; vram != nullptr && w < std::max(width, 1); ++w)
        {
            const int line = across - width / 2 + w;
            const int x = Turned() ? joint1X_ + k : line;
            const int y = Turned() ? line : joint1Y_ + k;
            if (x >= 0 && y >= 0 && x < XS && y < YS)
            {
                sum += vram[At(x, y)];
                ++count;
            }
        }
        // A strip wholly outside the image gives 0 and still counts in the overall mean, so the
        // profile keeps n entries and can be indexed by distance.
        const int sample = count > 0 ? static_cast<int>(sum / count) : 0;
        if (samples != nullptr)
            samples->push_back(sample);
        total += sample;
    }
    return total / std::max(n, 1);
}

// May run several times in one check; the flag is only ever set here, so repeats change nothing
// but redraw the text.
void CChipComponent::MarkTombstone()
{
    tombstone_ = 1;
    if (get_fast_flag() == 0)
        dsp_str("Tombstone", x2_ + 5, (y1_ + y2_) / 2);
}

void CChipComponent::CheckTombstone()
{
    const int n = Turned() ? std::abs(joint2X_ - joint1X_) : std::abs(joint2Y_ - joint1Y_);
    const int axis = Turned() ? joint1Y_ : joint1X_;
    const int sideOffset = Turned() ? jointSpan_ / 3 : jointExtent_ / 3;
    const int sideWidth = Turned() ? jointSpan_ : jointSpan_ + 5;
    std::vector<int> profile;
    // Only the centre strip keeps its samples for the step search; the two side strips serve as
    // references for the mean.
    const double m0 = ProfileMean(axis, extent1_ * 80 / 100, n, &profile);
    const double m1 = ProfileMean(axis - sideOffset, sideWidth, n, nullptr);
    const double m2 = ProfileMean(axis + sideOffset, sideWidth, n, nullptr);
    // The centre must differ from both sides by more than the limit, brighter or darker. Means
    // 150, 60 and 65 differ by 90 and 85, which is enough for a 'c' type. This sets the contrast
    // flag alone, not the tombstone.
    const double limit = !typeName_.empty() && typeName_[0] == 'c' ? 80 : 50;
    endContrast_ = std::abs(m0 - m1) > limit && std::abs(m0 - m2) > limit ? 1 : 0;

    // A sharp step inside the stretch between the joints.
    const int s = std::max(span1_, span2_);
    // The larger joint span is kept clear at both ends. With n = 40 and s = 8, i runs from 10 to
    // 27 and the furthest read is 29, inside the profile. Samples 100, 150, 155 differ from the
    // first by 50 and 55, both over 40, and mark a tombstone.
    if (s + 3 < n - s - 3)
        for (int i = s + 2; i < s + 2 + (n - 2 * s - 6); ++i)
            if (std::abs(profile[static_cast<std::size_t>(i) + 1] -
                         profile[static_cast<std::size_t>(i)]) > 40 &&
                std::abs(profile[static_cast<std::size_t>(i)] -
                         profile[static_cast<std::size_t>(i) + 2]) > 40)
                MarkTombstone();

    // Two joints of very different shape.
    std::array<int, 6> general{};
    get_cur_dev_general(general.data());
    // The shape test applies only when the second joint has a circularity and the device setting
    // asks for it.
    if (block_.circularity[1] != 0 && general[4] == 1)
    {
        const int edges = static_cast<int>(block_.edgeCount[0] - block_.edgeCount[1]);
        const double r1 = block_.ratio[0];
        const double r2 = block_.ratio[1];
        // Both signs are needed: more than 10 edges apart and one ratio over twice the other, such
        // as 1.0 against 2.5. Doubling instead of dividing keeps a zero ratio harmless.
        if (std::abs(edges) > 10 && (r2 * 2 < r1 || r1 * 2 < r2))
            MarkTombstone();
    }
}

void CChipComponent::CopyResults(AlgResults& results) const
{
    results[20] = brightCentre_;
    results[15] = endContrast_;
    // A solder joint result already present is kept; the tombstone flag fills only an empty slot,
    // while the other entries are overwritten.
    if (results[kResultSolderJoint] == 0)
        results[kResultSolderJoint] = tombstone_;
    results[kResultSkew] = skew_;
    results[kResultEndOffset1] = topOffset_;
    results[kResultEndOffset2] = bottomOffset_;
    results[kResultAcrossOffset] = horizontalOffset_;
}
