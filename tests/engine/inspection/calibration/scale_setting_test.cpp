// The automatic and manual scale setting against a simulated stage and
// camera: the fiducial shows where the true scales, the skew and the table
// position put it, so the measurement must recover them; the safety limits,
// a bad fiducial, the skew median and the manual steps.

#include "engine/frame/legacy/OlderCodeFolder.h"

#include "engine/inspection/calibration/ScaleSetting.h"
#include "platform/time/Clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace
{

// The stage is given its skew in degrees while the scales hold the camera skew in radians, so the
// tests divide by this factor before they compare.
constexpr double kDegree = std::numbers::pi / 180.0;

// Moving the table by +x shows the fiducial further left, by -y further up;
// the camera is turned by the skew.
class SimulatedStage final : public ScaleSettingMachine
{
public:
    // The scales and skew given here are the truth that the measurement has to find. They are kept
    // apart from scales_, which the stage reads only for its flag at saving.
    SimulatedStage(PasteScales& scales, double micronsX, double micronsY, double skewDegrees)
        : scales_(scales), micronsX_(micronsX), micronsY_(micronsY), skew_(skewDegrees * kDegree)
    {
    }

    std::pair<int, int> ImageSize() override { return {640, 480}; }
    void PrepareFiducial() override
    {
        // Each call takes the next entry of skews. With an empty list, or once the list is used
        // up, the last skew stays in force.
        if (measurement_ < static_cast<int>(skews.size()))
            skew_ = skews[static_cast<std::size_t>(measurement_)] * kDegree;
        ++measurement_;
    }
    std::pair<double, double> FiducialSizeMicrons() override { return {3000, 3000}; }
    void WaitTable() override {}
    void MoveTableBy(int dx, int dy) override
    {
        x_ += dx;
        y_ += dy;
    }
    std::pair<int, int> TablePosition() override { return {x_, y_}; }
    void ClearDisplay() override {}
    void Snap(int) override {}
    void SnapFiducial() override {}
    // Reports hundredths of a pixel, whatever search window is asked for. At 20.5 microns a pixel
    // and no skew, a table at x = 205 gives u = -10 and so *cx = (320 - 10) * 100 = 31000. The
    // position is written even when the score is bad, so leaving a caller's result untouched is up
    // to ScaleSetting.
    int LocateFiducial(int, int, int, int, int* cx, int* cy) override
    {
        const double u = -x_ / micronsX_, v = y_ / micronsY_;
        *cx =
            static_cast<int>(std::lround((320 + u * std::cos(skew_) - v * std::sin(skew_)) * 100));
        *cy =
            static_cast<int>(std::lround((240 + u * std::sin(skew_) + v * std::cos(skew_)) * 100));
        // The index moves on only while a score function is set, and it runs on through the
        // stage's whole life instead of restarting at each position.
        return score ? score(searches_++) : 900;
    }
    void RefreshDisplay() override {}
    bool AtViewOrFiducial() override { return false; }
    void GotoFirstFiducial() override { x_ = y_ = 0; }
    void SetSkewCorrection(bool) override {}
    void RefreshFiducialParameters() override {}
    std::string Ask(const char*) override { return {}; }
    void InspectCurrentView() override { ++inspections; }
    void SaveScales() override
    {
        ++saves;
        // The flag is read at the moment of saving, because it is back at 0 by the time the
        // setting returns.
        flagWhileSaving = scales_.AutoScaleFlag();
    }
    void AppendSummary(const std::string& line) override { summary += line; }

    std::function<int(int)> score;
    std::vector<double> skews;
    int saves = 0;
    int flagWhileSaving = -1;
    int inspections = 0;
    std::string summary;

private:
    PasteScales& scales_;
    double micronsX_, micronsY_, skew_;
    int x_ = 0, y_ = 0;
    int measurement_ = 0;
    int searches_ = 0;
};

double MicronsPerPixel(ScalePair pair)
{
    // The cast comes before the division so that 1950 / 100 gives 19.5 and not 19.
    return static_cast<double>(pair.unit) / pair.pixel;
}

class ScaleSettingTest : public kyv::testing::OlderCodeFolder
{
protected:
    ScaleSettingTest()
    {
        scales_.SetImageSize(640, 480);
        scales_.SetXScale(kOldX);
        scales_.SetYScale(kOldY);
    }
    // The old scales are 19.5 and 20 microns a pixel, far enough from the simulated 20.5 and 19
    // that a scale left as it was fails the one per cent tolerance.
    static constexpr ScalePair kOldX{1950, 100};
    static constexpr ScalePair kOldY{2000, 100};
    // The settling pauses run on the test clock.
    kyv::timing::TestClock clock_;
    // Declared after clock_, so it is destroyed first, while the clock it installs still exists.
    kyv::timing::ScopedClock clockInstalled_{clock_};
    PasteScales scales_;
    ScaleSettingMemory memory_;
};

TEST_F(ScaleSettingTest, TheAutomaticSettingFindsTheCameraScalesAndSkew)
{
    SimulatedStage stage(scales_, 20.5, 19.0, 0.3);
    ScaleSetting(scales_, stage, memory_).FullAutoScaleSet(1);
    EXPECT_NEAR(MicronsPerPixel(scales_.XScale()), 20.5, 0.205);
    EXPECT_NEAR(MicronsPerPixel(scales_.YScale()), 19.0, 0.19);
    EXPECT_NEAR(scales_.CameraSkewAngle() / kDegree, 0.3, 0.05);
    EXPECT_EQ(stage.saves, 1);
    EXPECT_EQ(stage.flagWhileSaving, 1);
    EXPECT_EQ(scales_.AutoScaleFlag(), 0);
    EXPECT_EQ(stage.summary, "! Auto Scaled System\n");
    EXPECT_TRUE(console_->Saw("Automatic Scale and Camera Skew Setting"));
}

// The scales file reader takes 7 to 69 microns a pixel: a result it would
// refuse restores the previous scales, but the new skew is saved with them.
TEST_F(ScaleSettingTest, ResultsOutsideSevenToSixtyNineRestoreTheScalesAndKeepTheSkew)
{
    // Only the x scale leaves the range, first above it and then below it. The y scale of 19 would
    // be accepted, yet both axes go back to their old pairs.
    for (const double micronsX : {70.2, 6.5})
    {
        PasteScales& scales = scales_;
        scales.SetXScale(kOldX);
        scales.SetYScale(kOldY);
        scales.SetCameraSkewAngle(0.0);
        SimulatedStage stage(scales, micronsX, 19.0, -0.2);
        ScaleSetting(scales, stage, memory_).FullAutoScaleSet(1);
        EXPECT_EQ(scales.XScale().unit, kOldX.unit) << micronsX;
        EXPECT_EQ(scales.XScale().pixel, kOldX.pixel) << micronsX;
        EXPECT_EQ(scales.YScale().unit, kOldY.unit) << micronsX;
        EXPECT_NEAR(scales.CameraSkewAngle() / kDegree, -0.2, 0.05) << micronsX;
        EXPECT_EQ(stage.saves, 1) << micronsX;
        EXPECT_TRUE(console_->Saw("New scales outside safety limits"));
    }
}

TEST_F(ScaleSettingTest, ABadFiducialChangesNothingAndSavesNothing)
{
    const struct
    {
        const char* what;
        std::function<int(int)> score;
    } cases[] = {
        {"second position below 500", [](int) { return 450; }},
        // The first position stops at its first search (below 300); the
        // second is good.
        {"first position stopped early", [](int search) { return search == 0 ? 250 : 900; }},
    };
    for (const auto& c : cases)
    {
        // 0.01 radians is about 0.57 degrees, unlike the stage's 0.3, so a skew written on the
        // failing path would show in the exact comparison below.
        scales_.SetCameraSkewAngle(0.01);
        SimulatedStage stage(scales_, 20.5, 19.0, 0.3);
        stage.score = c.score;
        ScaleSetting(scales_, stage, memory_).FullAutoScaleSet(1);
        EXPECT_EQ(scales_.XScale().unit, kOldX.unit) << c.what;
        EXPECT_EQ(scales_.YScale().pixel, kOldY.pixel) << c.what;
        EXPECT_EQ(scales_.CameraSkewAngle(), 0.01) << c.what;
        EXPECT_EQ(scales_.AutoScaleFlag(), 0) << c.what;
        EXPECT_EQ(stage.saves, 0) << c.what;
        EXPECT_EQ(stage.summary, "") << c.what;
        EXPECT_TRUE(console_->Saw("Error Setting the scales due to bad Fiducial Image"));
    }
}

TEST_F(ScaleSettingTest, TheSkewIsTheMedianOfElevenReadings)
{
    SimulatedStage stage(scales_, 20.5, 19.0, 0.0);
    // The first measurement, then the eleven readings in no order.
    stage.skews = {0.0, 0.5, -0.4, 0.1, 0.9, -0.2, 0.3, 0.2, -0.1, 0.8, 0.0, 0.4};
    ScaleSetting(scales_, stage, memory_).FullAutoScaleSet(1);
    // Sorted, the eleven readings are -0.4, -0.2, -0.1, 0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.8 and 0.9,
    // and the sixth is 0.2. Their mean is about 0.227, which the tolerance of 0.01 rejects.
    EXPECT_NEAR(scales_.CameraSkewAngle() / kDegree, 0.2, 0.01);
}

TEST_F(ScaleSettingTest, TheManualStepsAreTwentyFiveMicronsOrOneThou)
{
    SimulatedStage stage(scales_, 20.5, 19.0, 0.0);
    scales_.SetUnitsMicrons(1);
    ScaleSetting(scales_, stage, memory_).ManualScale(2, -1);
    EXPECT_EQ(scales_.XScale().unit, kOldX.unit + 50);
    EXPECT_EQ(scales_.YScale().unit, kOldY.unit - 25);
    EXPECT_TRUE(console_->Saw("X-Micron = 2000, Y-Micron = 1975"));
    scales_.SetUnitsMicrons(0);
    ScaleSetting(scales_, stage, memory_).ManualScale(2, -1);
    // With the microns flag at 0 a step changes the unit by 1, on top of the earlier result: 2000
    // + 2 is 1950 + 52, and 1975 - 1 is 2000 - 26.
    EXPECT_EQ(scales_.XScale().unit, kOldX.unit + 52);
    EXPECT_EQ(scales_.YScale().unit, kOldY.unit - 26);
    EXPECT_EQ(stage.inspections, 2);
    EXPECT_EQ(stage.saves, 0);
    // A unit value that would fall below 1 is refused.
    ScaleSetting(scales_, stage, memory_).ManualScale(0, -100000);
    // The refused value is not raised to 1; the unit keeps the 1974 it had.
    EXPECT_EQ(scales_.YScale().unit, kOldY.unit - 26);
}

TEST_F(ScaleSettingTest, ALowScoreEndsTheAverageWithoutTouchingThePosition)
{
    SimulatedStage stage(scales_, 20.5, 19.0, 0.0);
    // Searches 0 and 1 are good and the third of the four asked for gives 299. The two good
    // positions are then dropped: the low score is returned, and x and y keep their -7.
    stage.score = [](int search) { return search < 2 ? 800 : 299; };
    int x = -7, y = -7;
    ScaleSetting setting(scales_, stage, memory_);
    EXPECT_EQ(setting.AverageFiducialPosition(0, 0, 10, 10, &x, &y, 4), 299);
    EXPECT_EQ(x, -7);
    EXPECT_EQ(setting.AverageFiducialPosition(0, 0, 10, 10, &x, &y, 4), 299);
    stage.score = nullptr;
    EXPECT_EQ(setting.AverageFiducialPosition(0, 0, 10, 10, &x, &y, 40), 900);
    // The table stands at its origin, so every reading is the image centre (320, 240) in
    // hundredths of a pixel, and the average of the forty equals it.
    EXPECT_EQ(x, 32000);
    EXPECT_EQ(y, 24000);
}

} // namespace
