// The chip locator run for the chip classifier (its feature block, the
// carried result and the type's extra checks), the classifier values of
// the new and the old set, and the joint profile probe.

#include "ChipTypeLibrary.h"

#include "engine/components/chip/locator/ChipComponent.h"
#include "engine/components/chip/locator/ChipLocatorRun.h"
#include "engine/components/joints/measures/JointProfileProbe.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "platform/sim/scene/PartPainter.h"

#include <algorithm>
#include <array>

namespace
{

class ChipLocatorRun : public ChipTypeTest
{
protected:
    void SetUp() override
    {
        ChipTypeTest::SetUp();
        CurTypeGeometry& g = scan_context().road.dispatch.geometry;
        g.pads = {20, 10, 0, 2, 0};
    }
    void TearDown() override
    {
        scan_context().road.dispatch.geometry = CurTypeGeometry{};
        chip_feature_block() = FeatureBlock{};
        ChipTypeTest::TearDown();
    }
    void PaintChip(int liftedEnd = 0)
    {
        kyv::sim::PaintedChip chip{100.3, 120.6, 60, 30, 12, 10, 26};
        chip.liftedEnd = liftedEnd;
        kyv::sim::PartPainter painter(width_, height_);
        painter.AddChip(chip);
        painter.Paint(red_.data(), width_);
        std::copy(red_.begin(), red_.end(), green_.begin());
    }
};

TEST(MeanOfNonzero, LeavesOutAHalfAtZero)
{
    EXPECT_EQ(mean_of_nonzero(0, 4), 4);
    EXPECT_EQ(mean_of_nonzero(4, 0), 4);
    EXPECT_EQ(mean_of_nonzero(2, 4), 3);
    EXPECT_EQ(mean_of_nonzero(0, 0), 0);
    EXPECT_EQ(mean_of_nonzero(-2, 4), 1);
}

TEST(ChipFeatureValues, NewSetAveragesAndOldSetAdds)
{
    FeatureBlock b;
    b.extent = {0.120, 0.0};
    b.span = {0.2, 0.4};
    b.ratio = {0.5, 0.25};
    b.nearest = {3.0, 0.0};
    b.farthest = {0.0049, 0.0};
    b.edgeCount = {4, 7};
    b.gapCount = {3, 0};
    b.circularity = {0.9, 0.7};
    b.zeroWord = 0;
    b.reservedWord = 3;
    const ChipFeatureValues fresh = new_chip_feature_values(b);
    EXPECT_EQ(fresh, (ChipFeatureValues{120, 300, 375, 3000, 4, 275, 150, (3 + 3) * 50, 800, 0}));
    const ChipFeatureValues old = old_chip_feature_values(b);
    EXPECT_EQ(old, (ChipFeatureValues{60, 300, 750, 3000, 4, 550, 150, (3 + 1) * 50, 1600, 0}));

    // A measure beyond the int range is held to it, not undefined.
    b.nearest = {1e300, 1e300};
    EXPECT_EQ(new_chip_feature_values(b)[3], INT_MAX);
    EXPECT_EQ(old_chip_feature_values(b)[3], INT_MAX);
}

TEST_F(ChipLocatorRun, APaintedChipLeavesItsFeatureBlockAndResults)
{
    LoadChipType({0, 0, 0, 0});
    PaintChip();
    AlgResults results{};
    ASSERT_EQ(run_chip_locator(70, 70, 130, 170, 0, red_.data(), 0, 0, 0, results, 50, "r0805"), 1);
    // The same as the locator run by hand.
    CChipComponent byHand(70, 70, 130, 170, 0, 0, 0, 0, 0, "r0805", 0);
    const int found = byHand.LocateChip(red_.data(), nullptr, nullptr, 0, 20, 10, 2, 0);
    EXPECT_EQ(chip_locator_carried_result(), found);
    const FeatureBlock& block = chip_feature_block();
    EXPECT_EQ(block.extent, byHand.Block().extent);
    EXPECT_EQ(block.span, byHand.Block().span);
    EXPECT_EQ(block.circularity, byHand.Block().circularity);
    AlgResults expected{};
    byHand.CopyResults(expected);
    EXPECT_EQ(results, expected);
    // Both joints found: each value of the new set is the mean of two halves.
    const ChipFeatureValues values = new_chip_feature_values(block);
    EXPECT_GT(values[0], 0);
    EXPECT_EQ(values[0], static_cast<int>((block.extent[0] + block.extent[1]) / 2 * 1000));
    EXPECT_EQ(values[8],
              static_cast<int>((block.circularity[0] + block.circularity[1]) / 2 * 1000));
}

TEST_F(ChipLocatorRun, AFollowUpCallKeepsTheResultsAndTheCarriedResult)
{
    LoadChipType({0, 0, 0, 0});
    PaintChip();
    AlgResults results{};
    run_chip_locator(70, 70, 130, 170, 0, red_.data(), 0, 0, 0, results, 50, "r0805");
    const AlgResults first = results;
    const int carried = chip_locator_carried_result();
    // The follow-up call on a blank second image finds nothing.
    std::fill(green_.begin(), green_.end(), 0);
    chip_feature_block().extent = {-1, -1};
    EXPECT_EQ(run_chip_locator(70, 70, 130, 170, 0, green_.data(), 0, 1, 0, results, 50, "r0805"),
              1);
    EXPECT_EQ(results, first);
    EXPECT_EQ(chip_locator_carried_result(), carried);
    EXPECT_NE(chip_feature_block().extent[0], -1) << "the block is refreshed";
}

TEST_F(ChipLocatorRun, TheTypeAsksForTheFillsAndTheTombstone)
{
    // GENERAL_p value 2 the joint fill into the solder-joint word, value 3
    // the tombstone test, with value 5 its shape comparison.
    LoadChipType({0, 0, 0, 0}, {0, 1, 1, 0, 1, 0});
    PaintChip(1);
    AlgResults results{};
    run_chip_locator(70, 70, 130, 170, 0, red_.data(), 0, 0, 0, results, 101, "r0805");
    EXPECT_EQ(results[kResultSolderJoint], 1);
    PaintChip(0);
    LoadChipType({0, 0, 0, 0}, {0, 0, 1, 0, 1, 0});
    results = AlgResults{};
    run_chip_locator(70, 70, 130, 170, 0, red_.data(), 0, 0, 0, results, 101, "r0805");
    EXPECT_EQ(results[kResultSolderJoint], 0);
}

TEST_F(ChipLocatorRun, ABoxTouchingTheBorderIsRefused)
{
    LoadChipType({0, 0, 0, 0});
    AlgResults results{};
    results[kResultSkew] = 7;
    chip_feature_block().extent = {5, 5};
    for (const std::array<int, 4> box : {std::array<int, 4>{0, 70, 130, 170},
                                         {70, 0, 130, 170},
                                         {70, 70, width_, 170},
                                         {70, 70, 130, height_}})
        EXPECT_EQ(run_chip_locator(box[0], box[1], box[2], box[3], 0, red_.data(), 0, 0, 0, results,
                                   50, "r0805"),
                  0);
    EXPECT_EQ(results[kResultSkew], 7);
    EXPECT_EQ(chip_feature_block().extent[0], 5);
}

// The gradient of a window whose bottom five of ten rows are lit (200, four
// pixels wide: each sum 4 x 136 = 544). Twice smoothed the sums are 0, 0,
// 0, 60, 181, 362, 483, 544, 544, 544.
TEST_F(ChipLocatorRun, GradientOfSumsTowardsTheLead)
{
    Rect(10, 25, 13, 29, 200);
    JointProfileProbe probe;
    // Down (side 3): the darkest of the first half at 0, the brightest
    // smoothed of the second from the end, the lowest index on ties: 7.
    probe.side = 3;
    EXPECT_EQ(probe.GradientOfSums(red_.data(), 10, 20, 14, 30), (544 - 0) / 7);
    // Up (side 1): the darkest of the last half from the end (9: all tie),
    // the brightest smoothed of the first half (4).
    probe.side = 1;
    EXPECT_EQ(probe.GradientOfSums(red_.data(), 10, 20, 14, 30), (181 - 544) / (9 - 4));
    // A window longer than 100 lines or reaching out of the image reads
    // only the lines it holds.
    EXPECT_NE(probe.GradientOfSums(red_.data(), -5, -40, width_ + 9, height_ + 30), 100);
}

TEST_F(ChipLocatorRun, ProbeRecord)
{
    LoadChipType({0, 0, 0, 0});
    JointProbeRecord record{};
    record[3] = 42;
    // A box two wide has no gradient window.
    EXPECT_EQ(probe_joint_profile(50, 50, 52, 80, 1, red_.data(), record), 0);
    EXPECT_EQ(record, (JointProbeRecord{1, 1, record[2], 42, 100, 1, 1}));

    // A dark box scores 50 in the window; every side reads inside the image.
    for (int side = 0; side < 5; ++side)
    {
        record = JointProbeRecord{};
        probe_joint_profile(-10, height_ - 20, 40, height_ + 30, side, nullptr, record);
        EXPECT_EQ(record[0], 1);
    }
    third_image_present = 0;
    record = JointProbeRecord{};
    probe_joint_profile(30, 30, 60, 60, 0, nullptr, record);
    EXPECT_EQ(record[2], 50);
}

} // namespace
