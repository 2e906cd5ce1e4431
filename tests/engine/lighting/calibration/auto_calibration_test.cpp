// The automatic light calibration against the simulated controller and its
// light model: one ring's search for its current, and the whole calibration
// with its results, files, frames and refusals.

#include "GreyCardFixture.h"

#include <algorithm>

using kyv::sim::LightingControllerFamily;
using kyv::testing::GreyCardWorld;

namespace
{

// rfind from position 0 can match only at the very beginning, so a frame that carries the text
// further in is not counted.
int Count(const std::vector<std::string>& frames, const std::string& start)
{
    return static_cast<int>(std::count_if(frames.begin(), frames.end(),
                                          [&](const std::string& f)
                                          { return f.rfind(start, 0) == 0; }));
}

// Each test gets a started LQC410 controller with three rings at start current 500 and target 100.
// A test that needs other values calls WriteModeFiles again, which makes the running controller
// read them anew.
class LqcCalibrationTest : public ::testing::Test
{
protected:
    LqcCalibrationTest()
    {
        world.WriteModeFiles("LQC410", {500, 500, 500}, {100, 100, 100});
        EXPECT_TRUE(world.controllerWorld.Start());
        // Frames from the start-up are dropped, so a test that counts frames or expects none sees
        // only what its own calls send.
        world.controllerWorld.peer.ClearFrames();
        // Ring 0 is lit for the single-ring cases.
        world.model->SelectRings(1);
    }
    GreyCardWorld world{LightingControllerFamily::LQC410};
};

TEST_F(LqcCalibrationTest, OneRingsSearchForItsCurrent)
{
    struct Case
    {
        const char* what;
        double gain;
        int spread;
        bool dark;
        int ambient;
        int target;
        int startCurrent;
        // 0 is success. A failure also shows in the current as 100 + result: -1 gives 99, -2 gives
        // 98 and -3 gives 97.
        int result;
        int finalCurrent;
        int currentFrames;
        const char* firstFrame;
    };
    // With grey as gain times current, 0.2 x 500 = 100 is on target at once. At gain 0.1 a current
    // of 300 gives 30, which passes for target 20, and the answer becomes 300 x 20 / 30 = 200
    // without another frame. From 3000 the grey clips at 255, so the next current is 3000 x 100 /
    // 255 = 1176, whose grey of about 118 leads to 997: three frames. With ambient 5 and target
    // 100, 100 grows to 2000 and then to 40000, past the limit of 4000 after two frames.
    const Case cases[] = {
        {"on target at once", 0.2, 0, false, 0, 100, 500, 0, 500, 1, "@1SC500*"},
        {"start current raised to 50", 2.0, 0, false, 0, 100, 30, 0, 50, 1, "@1SC50*"},
        {"target 20 compared as 30, scaled by 20", 0.1, 0, false, 0, 20, 300, 0, 200, 1,
         "@1SC300*"},
        {"clipped at 255, then converges", 0.1, 0, false, 0, 100, 3000, 0, 997, 3, "@1SC3000*"},
        {"start current above 4000", 0.1, 0, false, 0, 100, 5000, -3, 97, 0, nullptr},
        {"spread above 80", 0.1, 81, false, 0, 100, 1000, -1, 99, 1, "@1SC1000*"},
        {"no light: too dark at the sixth measurement", 0.1, 0, true, 5, 6, 100, -2, 98, 6,
         "@1SC100*"},
        {"no light: current passes 4000 first", 0.1, 0, true, 5, 100, 100, -3, 97, 2, "@1SC100*"},
    };
    for (const Case& c : cases)
    {
        // One world serves all the cases, so the four model settings are set anew each time;
        // otherwise the spread of 81 would carry over into the dark cases.
        world.model->SetGain(0, c.gain);
        world.model->SetSpread(c.spread);
        world.model->SetNoLight(0, c.dark);
        world.model->SetAmbient(c.ambient);
        world.controllerWorld.peer.ClearFrames();
        int mean = -1;
        int current = -1;
        const int result = world.Controller().SetLightingIntensityForRing(0, c.target, mean,
                                                                          c.startCurrent, current);
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(current, c.finalCurrent) << c.what;
        const std::vector<std::string> frames = world.Frames();
        EXPECT_EQ(Count(frames, "@1SC"), c.currentFrames) << c.what;
        // The case refused before sending has no first frame, and a std::string must not be
        // compared with a null pointer.
        if (c.firstFrame && !frames.empty())
        {
            EXPECT_EQ(frames.front(), c.firstFrame) << c.what;
        }
    }
}

TEST_F(LqcCalibrationTest, AutoCalibrateBringsEveryRingToItsTargetAndStoresTheMeans)
{
    world.WriteModeFiles("LQC410", {500, 400, 300}, {100, 120, 90});
    // Ring 0 measures 500 x 0.05 = 25 and needs 500 x 100 / 25 = 2000. Ring 1 measures 80 and
    // needs 400 x 120 / 80 = 600, ring 2 measures 30 and needs 300 x 90 / 30 = 900.
    world.model->SetGain(0, 0.05);
    world.model->SetGain(1, 0.2);
    world.model->SetGain(2, 0.1);
    world.Controller().SetGrayCardLocation(15000, 25000, 300.0);
    // Both numbers are checked again after the run: the calibration must hand back the application
    // and light mode it found.
    set_current_application(6);
    set_current_light_mode_number(33);

    std::vector<int> means;
    std::vector<int> currents;
    EXPECT_EQ(world.Controller().AutoCalibrate(means, currents), 0);
    // The result vectors have six places; a controller with three rings leaves the last three at
    // 0.
    EXPECT_EQ(means, (std::vector<int>{100, 120, 90, 0, 0, 0}));
    EXPECT_EQ(currents, (std::vector<int>{2000, 600, 900, 0, 0, 0}));
    EXPECT_EQ(world.Controller().CalibrationErrors(), 0);
    // Ring images, then the approach to the card (no pixel scale here: the
    // frame's width counts as 0 microns).
    EXPECT_EQ(world.stage.moves,
              (std::vector<std::pair<int, int>>{{15000, 25000}, {15000, 25000}}));
    EXPECT_EQ(get_current_application(), 6);
    EXPECT_EQ(get_current_light_mode_number(), 33);
    // The simulated controller numbers its currents from 1, so 3 means ring 2. Mask 4 is bit 2:
    // the last ring calibrated stays selected.
    EXPECT_EQ(world.controllerWorld.peer.Current(3), 900);
    EXPECT_EQ(world.controllerWorld.peer.RingMask(), 4);

    const std::string calibrated = world.workspace.Read("data/CalibratedLightingValues.xml");
    EXPECT_NE(calibrated.find("<PreMono>"), std::string::npos) << calibrated;
    EXPECT_NE(calibrated.find("AchievedGreyTarget=\"120\" Name=\"90-M\""), std::string::npos)
        << calibrated;
    for (const char* image : {"Gray80.pgm", "Gray70.pgm", "Gray60.pgm", "BB80.pgm"})
        EXPECT_TRUE(std::filesystem::exists(world.workspace.Zqx() / "log" / image)) << image;
    const std::string log = world.CalibrationLog();
    EXPECT_NE(log.find("Ending   Lighting Currents  2000  600  900  "), std::string::npos) << log;
    EXPECT_NE(log.find("Ending   Lighting Intensities  100  120  90  "), std::string::npos);
}

TEST_F(LqcCalibrationTest, AFailingRingStillWritesTheResults)
{
    world.WriteModeFiles("LQC410", {500, 400, 300}, {100, 120, 90});
    // Rings 0 and 2 are on target at their start currents (0.2 x 500 = 100, 0.3 x 300 = 90), so
    // ring 1 is the single failure and must not keep ring 2 from being calibrated.
    world.model->SetGain(0, 0.2);
    world.model->SetGain(2, 0.3);
    world.model->SetNoLight(1, true);
    std::vector<int> means;
    std::vector<int> currents;
    EXPECT_EQ(world.Controller().CalibrateOnLocation(means, currents), -1);
    // The error count goes down by one per failed ring: -1 here, -2 where two rings fail.
    EXPECT_EQ(world.Controller().CalibrationErrors(), -1);
    ASSERT_EQ(currents.size(), 6u);
    EXPECT_EQ(currents[0], 500);
    EXPECT_EQ(currents[1], 98); // a grid of exactly 0 grey is too dark at once
    EXPECT_EQ(currents[2], 300);
    EXPECT_TRUE(world.stage.moves.empty());
    EXPECT_NE(world.workspace.Read("data/CalibratedLightingValues.xml").find("AchievedGreyTarget"),
              std::string::npos);
}

TEST_F(LqcCalibrationTest, WithoutALocationFileAutoCalibrateAnswersMinus2AndWritesNothing)
{
    std::vector<int> means{7};
    std::vector<int> currents{7};
    EXPECT_EQ(world.Controller().AutoCalibrate(means, currents), -2);
    EXPECT_TRUE(world.stage.moves.empty());
    EXPECT_FALSE(
        std::filesystem::exists(world.workspace.Zqx() / "data" / "CalibratedLightingValues.xml"));
    EXPECT_EQ(Count(world.Frames(), "@"), 0);
}

TEST_F(LqcCalibrationTest, ACalibrationDuringABoardRunIsRefused)
{
    // With a card location stored, the refusal can only come from the board run; a missing
    // location would answer -2.
    world.Controller().SetGrayCardLocation(1, 2, 0.0);
    world.unit.running = true;
    set_current_application(6);
    std::vector<int> means;
    std::vector<int> currents;
    EXPECT_EQ(world.Controller().AutoCalibrate(means, currents), -1);
    EXPECT_EQ(world.Controller().CalibrateOnLocation(means, currents), -1);
    EXPECT_TRUE(world.Frames().empty());
    EXPECT_TRUE(world.stage.moves.empty());
    EXPECT_EQ(get_current_application(), 6);
    EXPECT_NE(world.CalibrationLog().find("refused"), std::string::npos);
}

TEST_F(LqcCalibrationTest, TooFewStoredValuesRefuseTheRings)
{
    // Ring 1 has a current but no target and ring 2 has neither, so both end at 99, while ring 0
    // still reaches 0.2 x 500 = 100.
    world.WriteModeFiles("LQC410", {500, 400}, {100});
    world.model->SetGain(0, 0.2);
    std::vector<int> means;
    std::vector<int> currents;
    EXPECT_EQ(world.Controller().CalibrateOnLocation(means, currents), -1);
    EXPECT_EQ(currents, (std::vector<int>{500, 99, 99, 0, 0, 0}));
    EXPECT_EQ(world.Controller().CalibrationErrors(), -2);
}

TEST(OlderControllerCalibration, BothHalvesCarryTheResultsAndChannelFramesAreSent)
{
    GreyCardWorld world(LightingControllerFamily::Older);
    // This controller type takes its start values from the last three entries; the three results
    // then appear in both halves of the vectors.
    world.WriteModeFiles("RU101", {0, 0, 0, 500, 400, 300}, {0, 0, 0, 100, 120, 90});
    ASSERT_TRUE(world.controllerWorld.Start());
    world.model->SetGain(0, 0.2);
    world.model->SetGain(1, 0.3);
    world.model->SetGain(2, 0.3);
    set_current_light_mode_number(5);
    std::vector<int> means;
    std::vector<int> currents;
    EXPECT_EQ(world.Controller().CalibrateOnLocation(means, currents), 0);
    EXPECT_EQ(means, (std::vector<int>{100, 120, 90, 100, 120, 90}));
    EXPECT_EQ(currents, (std::vector<int>{500, 400, 300, 500, 400, 300}));
    // The frame list was not cleared after the start, so the channel frames are searched for, not
    // compared by position. Ring 0 goes out on channel 3 and ring 2 on channel 5.
    const std::vector<std::string> frames = world.Frames();
    EXPECT_NE(std::find(frames.begin(), frames.end(), "AD3V500P0\n\r"), frames.end());
    EXPECT_NE(std::find(frames.begin(), frames.end(), "AD5V300P0\n\r"), frames.end());
    EXPECT_EQ(get_current_light_mode_number(), 5);
    const std::string calibrated = world.workspace.Read("data/CalibratedLightingValues.xml");
    EXPECT_NE(calibrated.find("AchievedGreyTarget=\"120\" Name=\"45C\""), std::string::npos)
        << calibrated;
}

TEST_F(LqcCalibrationTest, SavingTheCurrentsLogsThemBeforeAndAfter)
{
    world.WriteModeFiles("LQC410", {500, 400, 300}, {100, 120, 90});
    ASSERT_TRUE(world.Controller().GetLightValuesFromFile());
    std::vector<int> first;
    ASSERT_TRUE(world.Controller().GetLightingControllerValues(first));
    std::vector<int> changed = first;
    changed[0] = 777;
    // The vector brings only the new values; the BEFORE figures are those the controller had read
    // from the file. Ring 70 is logged too, although it did not change.
    world.Controller().WriteToConfigFile(changed, 0, 1);
    const std::string log = world.workspace.Read("log/LightingController.log");
    EXPECT_NE(log.find("Current for ring 80 BEFORE CALIBRATION: 500\tAFTER CALIBRATION: 777"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Current for ring 70 BEFORE CALIBRATION: 400\tAFTER CALIBRATION: 400"),
              std::string::npos);
}

} // namespace
