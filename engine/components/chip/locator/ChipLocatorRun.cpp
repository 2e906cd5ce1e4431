/*
 * Runs the chip locator on one box and turns the resulting feature block into integer classifier
 * values. A first call locates the chip, stores the result in a static, runs the checks the type
 * asks for and copies the results out. A follow-up call passes that stored result back in and
 * refreshes just the shared feature block, so it must come after the first call on the same
 * component. The two value functions read a block and change nothing.
 */
#include "engine/components/chip/locator/ChipLocatorRun.h"

#include "engine/board/legacy/editor/EditorState.h"
#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/board/legacy/library/TypeMaintenance.h"
#include "engine/components/chip/locator/ChipComponent.h"
#include "engine/components/classifier/TrainingModes.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/inspection/legacy/board/ScanContext.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{

int carriedResult = 0;

// A measure scaled to an int, truncated towards zero and held to the int
// range (a measure that is not a number gives 0).
int Scaled(double value, double scale)
{
    // The value is clamped while still a double, because converting one outside the int range is
    // undefined; not-a-number is caught first, since clamping would let it through.
    const double v = std::trunc(value * scale);
    if (std::isnan(v))
        return 0;
    return static_cast<int>(
        std::clamp(v, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

int Mean(const std::array<double, 2>& pair, double scale)
{
    return Scaled(mean_of_nonzero(pair[0], pair[1]), scale);
}

int Sum(const std::array<double, 2>& pair, double scale)
{
    return Scaled(pair[0] + pair[1], scale);
}

} // namespace

FeatureBlock& chip_feature_block()
{
    static FeatureBlock block;
    return block;
}

int chip_locator_carried_result()
{
    return carriedResult;
}

int run_chip_locator(int x0, int y0, int x1, int y1, int orientation, unsigned char* image,
                     int stretch, int followUp, int cutMode, AlgResults& results, int fillLimit,
                     const std::string& typeName)
{
    std::array<int, 4> filter{};
    get_cur_raw_filt_data_mask(filter.data(), 0);
    std::array<int, 6> general{};
    get_cur_dev_general(general.data());
    const CurTypeGeometry& g = scan_context().road.dispatch.geometry;
    const bool turned = orientation == 90 || orientation == 270;
    const int padOffset = turned ? g.pads[2] : g.pads[3];
    const int trainingMode = get_mvc_training_mode();
    if (x0 < 1 || x1 >= XS || y0 < 1 || y1 >= YS)
        return 0;
    CChipComponent chip(x0, y0, x1, y1, orientation, 0, stretch, followUp, cutMode, typeName,
                        trainingMode);
    const int show = in_database_editor() ? 1 : 0;
    // A follow-up leaves the results array and the carried result as the first call set them, so
    // several follow-ups can use the same one.
    if (followUp != 0)
    {
        chip.LocateChip(image, &chip_feature_block(), nullptr, carriedResult, g.pads[0], g.pads[1],
                        padOffset, show);
        return 1;
    }
    carriedResult = chip.LocateChip(image, &chip_feature_block(), nullptr, 0, g.pads[0], g.pads[1],
                                    padOffset, show);
    if (general[1] == 1)
        results[kResultSolderJoint] = chip.ShowJointFill(fillLimit) ? 1 : 0;
    if (general[3] == 1 && !typeName.empty() && typeName[0] == 'r')
        chip.CheckBrightCentre();
    if (general[2] == 1)
        chip.CheckTombstone();
    // Copied last, so that what the checks above found is included.
    chip.CopyResults(results);
    return 1;
}

ChipFeatureValues new_chip_feature_values(const FeatureBlock& b)
{
    // The larger count is added to the mean of the nonzero ones: 4 and 0 give (4 + 4) * 50 = 400,
    // where the old set gives (4 + 2) * 50 = 300.
    const int z = b.zeroWord, r = b.reservedWord;
    return {Mean(b.extent, 1000),
            Mean(b.span, 1000),
            Mean(b.ratio, 1000),
            Mean(b.nearest, 1000),
            Mean(b.farthest, 1000),
            Mean(b.edgeCount, 50),
            Scaled(mean_of_nonzero(b.gapCount[0], b.gapCount[1]), 50),
            Scaled(std::max(z, r) + std::trunc(mean_of_nonzero(z, r)), 50),
            Mean(b.circularity, 1000),
            Scaled(mean_of_nonzero(b.reservedA, b.reservedB), 1000)};
}

ChipFeatureValues old_chip_feature_values(const FeatureBlock& b)
{
    // Widened so that adding two large counts cannot overflow an int. Halving the scale of extent
    // and span matches the new set when both halves are present: 10 and 12 give 11000 in both, but
    // 10 and 0 give 5000 here and 10000 there.
    const long long z = b.zeroWord, r = b.reservedWord;
    return {Sum(b.extent, 500),
            Sum(b.span, 500),
            Sum(b.ratio, 1000),
            Sum(b.nearest, 1000),
            Sum(b.farthest, 1000),
            Sum(b.edgeCount, 50),
            Scaled(static_cast<double>(static_cast<long long>(b.gapCount[0]) + b.gapCount[1]), 50),
            Scaled(static_cast<double>(std::max(z, r) + (z + r) / 2), 50),
            Sum(b.circularity, 1000),
            Scaled(b.reservedA + b.reservedB, 1000)};
}
