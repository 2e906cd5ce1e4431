// The chip locator: offsets and skew from the joint centres, the joint
// distance training file (its reader, the best distance per type, the line
// appended per trained chip), and the tombstone test on painted chips.

#include "ChipTypeLibrary.h"

#include "engine/components/chip/locator/ChipComponent.h"
#include "engine/components/chip/locator/ChipDistanceTraining.h"
#include "platform/sim/scene/PartPainter.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using kyv::components::CalculateBestDistance;
using kyv::components::ChipDistanceEntry;
using kyv::components::ChipDistanceTraining;
using kyv::components::ParseChipDistanceSamples;

class ChipLocator : public ChipTypeTest
{
protected:
    // A chip 60 long and 30 wide about (100.3, 120.6), joints beyond both
    // terminations unless one end is lifted, in the box (70, 70)-(130, 170).
    CChipComponent PaintAndLocate(int liftedEnd, int trainingMode = 0)
    {
        kyv::sim::PaintedChip chip{100.3, 120.6, 60, 30, 12, 10, 26};
        chip.liftedEnd = liftedEnd;
        kyv::sim::PartPainter painter(width_, height_);
        painter.AddChip(chip);
        painter.Paint(red_.data(), width_);
        CChipComponent locator(70, 70, 130, 170, 0, 0, 0, 0, 0, "c0805", trainingMode);
        locator.LocateChip(red_.data(), nullptr, nullptr, 0, 20, 10, 2, 0);
        return locator;
    }

    static std::vector<ChipDistanceEntry> Samples(const std::string& name, int count, int a, int b)
    {
        std::vector<ChipDistanceEntry> samples;
        for (int k = 0; k < count; ++k)
            samples.push_back({k % 2 == 0 ? a : b, name});
        samples.push_back({999, "other"});
        return samples;
    }
};

TEST_F(ChipLocator, OffsetsAndSkewOfJointsSideBySide)
{
    // Box centre (120, 50), joints (100, 50) and (140, 52), no body offsets.
    CChipComponent locator(100, 30, 140, 70, 90, 0, 0, 0, 0, "c0805", 0);
    locator.ComputeOffsetsAndSkew(100, 50, 140, 52, 0, 0, 10);
    EXPECT_EQ(locator.HorizontalOffset(), 0);
    EXPECT_EQ(locator.TopOffset(), 0);
    EXPECT_EQ(locator.BottomOffset(), 200);
    EXPECT_EQ(locator.Skew(), static_cast<int>(10 * std::atan(0.05) * 180 / 3.14159));
    EXPECT_EQ(locator.Skew(), 28);

    // One above the other, body offset 1.5 pixels across; joints on one
    // line across the axis give no skew rather than a division by zero.
    CChipComponent upright(100, 30, 140, 70, 0, 0, 0, 0, 0, "c0805", 0);
    upright.ComputeOffsetsAndSkew(121, 40, 119, 60, 1.5, 0, 10);
    EXPECT_EQ(upright.TopOffset(), 100 - 150);
    EXPECT_EQ(upright.BottomOffset(), -100 - 150);
    EXPECT_EQ(upright.HorizontalOffset(), 0);
    EXPECT_EQ(upright.Skew(), static_cast<int>(10 * std::atan(-0.1) * 180 / 3.14159));
    upright.ComputeOffsetsAndSkew(121, 40, 119, 40, 0, 0, 10);
    EXPECT_EQ(upright.Skew(), 0);

    AlgResults results{};
    results[kResultSolderJoint] = 3;
    locator.CopyResults(results);
    EXPECT_EQ(results[kResultEndOffset2], 200);
    EXPECT_EQ(results[kResultSkew], 28);
    EXPECT_EQ(results[kResultSolderJoint], 3) << "an earlier joint fault stays";
}

TEST_F(ChipLocator, BestDistanceFromTheSamplesOfAType)
{
    struct Case
    {
        int count, a, b, best;
    };
    // The minimum's own bin is no candidate: two equal peaks give the upper.
    for (const Case c : {Case{19, 40, 60, 50}, Case{20, 40, 40, 0}, Case{20, 40, 41, 41},
                         Case{21, 41, 40, 41}, Case{0, 0, 0, 10000}, Case{30, 50, 70, 70}})
        EXPECT_EQ(CalculateBestDistance(Samples("c0805", c.count, c.a, c.b), "c0805"), c.best)
            << c.count << " samples at " << c.a << " and " << c.b;
}

TEST_F(ChipLocator, TheTrainingFileIsReadBoundedLineByLine)
{
    const std::string longName(40, 'n');
    const auto samples = ParseChipDistanceSamples("c0805\t41\r\n\n" + longName +
                                                  "\t7\nno tab 5\nc0805\t4\t5\n"
                                                  "c0805\t-3\nc0805\tx\nc0805\t1234567890\n"
                                                  "r0402\t20000\nr0402\t19999\nc0805\t4");
    ASSERT_EQ(samples.size(), 3u);
    EXPECT_EQ(samples[0].name, "c0805");
    EXPECT_EQ(samples[0].distance, 41);
    EXPECT_EQ(samples[1].name, longName.substr(0, 29));
    EXPECT_EQ(samples[2].distance, 19999);
}

TEST_F(ChipLocator, EveryReadAddsATypelistEntryAndGivesEachTypeItsDistance)
{
    ChipDistanceTraining training;
    const std::filesystem::path file = "Distanceplot.txt";
    std::ofstream(file, std::ios::binary) << "c0805\t40\nc0805\t60\nr0402\t30\n";
    training.Load(file);
    EXPECT_EQ(training.ExpectedDistance("c0805"), 50);
    EXPECT_EQ(training.ExpectedDistance("r0402"), 30);
    EXPECT_EQ(training.ExpectedDistance("r0603"), 0);
    training.Load(file); // read once until reset
    EXPECT_EQ(training.TypeDistances().size(), 3u);
    training.Reset();
    std::filesystem::remove(file);
    training.Load(file);
    const auto types = training.TypeDistances();
    ASSERT_EQ(types.size(), 4u);
    EXPECT_EQ(types[0].name, "Typelist");
    EXPECT_EQ(types[3].name, "Typelist");
    EXPECT_EQ(training.ExpectedDistance("c0805"), 10000) << "no samples left";
}

TEST_F(ChipLocator, GoodTrainingWithPairingAppendsOneLinePerChip)
{
    const std::filesystem::path file = ChipDistanceTraining::FilePath();
    struct Case
    {
        int pairing, mode, lines;
    };
    for (const Case c : {Case{1, 1, 2}, Case{1, 2, 0}, Case{1, 0, 0}, Case{0, 1, 0}})
    {
        std::filesystem::remove(file);
        LoadChipType({0, 0, c.pairing, 0});
        PaintAndLocate(0, c.mode);
        PaintAndLocate(0, c.mode);
        std::ifstream in(file);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto samples = ParseChipDistanceSamples(text);
        ASSERT_EQ(static_cast<int>(samples.size()), c.lines)
            << "pairing " << c.pairing << " mode " << c.mode;
        for (const auto& s : samples)
        {
            EXPECT_EQ(s.name, "c0805");
            // Between the joint centres: each the centroid of a termination
            // (12 x 30, 24 from the chip's centre) and its joint (10 x 26, 35).
            EXPECT_NEAR(s.distance, 2 * (24.0 * 360 + 35.0 * 260) / 620, 1);
        }
    }
}

TEST_F(ChipLocator, APaintedTombstoneIsReported)
{
    // GENERAL_p value 5 asks for the shape comparison of the two joints.
    LoadChipType({0, 0, 0, 0}, {0, 0, 0, 0, 1, 0});
    for (const int lifted : {0, 1, 2})
    {
        CChipComponent locator = PaintAndLocate(lifted);
        locator.CheckTombstone();
        EXPECT_EQ(locator.Tombstone(), lifted != 0 ? 1 : 0) << "lifted end " << lifted;
    }
}

TEST_F(ChipLocator, PadFillsAreMeasuredWhenTheTypeAsks)
{
    // Bare board beyond both joints: all dark, full fills; GENERAL_p value
    // 2 = 0 measures nothing.
    for (const int asked : {1, 0})
    {
        LoadChipType({0, 0, 0, 0}, {0, asked, 0, 0, 0, 0});
        const CChipComponent locator = PaintAndLocate(0);
        EXPECT_EQ(locator.Fill1(), asked != 0 ? 100 : 0);
        EXPECT_EQ(locator.Fill2(), asked != 0 ? 100 : 0);
        EXPECT_EQ(locator.ShowJointFill(101), true);
        EXPECT_EQ(locator.ShowJointFill(1), asked == 0);
        EXPECT_FALSE(locator.ShowJointFill(locator.Fill1())) << "a fill at its limit passes";
    }
}

TEST_F(ChipLocator, TheBoxIsRestoredAndTheCentreTestedForBrightness)
{
    LoadChipType({0, 0, 0, 0});
    kyv::sim::PartPainter painter(width_, height_);
    painter.AddChip({100.3, 120.6, 60, 30, 12, 10, 26});
    painter.Paint(red_.data(), width_);
    const std::vector<unsigned char> before = red_;
    CChipComponent locator(70, 70, 130, 170, 0, 0, 0, 0, 0, "c0805", 0);
    locator.LocateChip(red_.data(), nullptr, nullptr, 0, 20, 10, 2, 0);
    EXPECT_EQ(red_, before);
    locator.CheckBrightCentre();
    EXPECT_EQ(locator.BrightCentre(), 0);
    Rect(90, 110, 110, 130, 221);
    locator.CheckBrightCentre();
    EXPECT_EQ(locator.BrightCentre(), 1);
}

} // namespace
