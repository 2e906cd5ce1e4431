// The scan speed fit against the simulated frame grabber and camera: the
// speed, resolution and window the fit leaves, the integration cap sent to
// the camera, the settings file read back with xmlstarlet and the operator
// message through the engine's pipe.

#include "RecordingEvents.h"

#include "engine/acquisition/grabber/AcquisitionTestSupport.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/inspection/plan/ProXmlFile.h"
#include "engine/inspection/unit/UnitSpeedFit.h"

#include <gtest/gtest.h>

namespace unit_test
{
namespace
{

using kyv::sim::CameraModel;
using kyv::sim::SimulatedCamera;

const std::string kSpeedSentence = "The speed has been modified \n to accomodate specified "
                                   "resolution. ";
const std::string kResolutionSentence = "The resolution has been modified \n to accomodate the "
                                        "required speed. ";

std::string Message(const std::string& sentences)
{
    return "The speed setting in the BRD.pro.xml file was \n too large for the given resolution. " +
           sentences + "Please verify this new value and re-run the inspection.";
}

class SpeedFit : public ::testing::Test
{
protected:
    SpeedFit()
    {
        // The view file name is shared state outside the fixture, so the destructor empties it
        // again for the next test.
        set_view_file_name("BRD.vew");
        std::filesystem::create_directories(devices.temp.DriveC() / "zqx" / "cad");
        EXPECT_TRUE(WriteDefaultProXmlFile("c:\\zqx\\cad\\BRD.pro.xml"));
    }
    ~SpeedFit() override
    {
        // The frame store exists only once Camera has been called, hence the null check. Release
        // runs in the destructor's body, while the simulated devices and the pipe still exist;
        // members are destroyed after it.
        if (fs)
            fs->Release();
        set_view_file_name("");
    }

    // The frame store of the camera in 3-D mode with the given window.
    CEuresysFS& Camera(CameraModel model, int start, int height)
    {
        // The model is chosen before the frame store is built and initialised, and the camera type
        // name has to match it. The window is already set when mode 1 is switched on.
        SimulatedCamera::Instance().SetModel(model);
        fs = std::make_unique<CEuresysFS>(1280, 1024);
        fs->SetCameraTypeFromName(model == CameraModel::A402k ? "CAMERA_A402K" : "CAMERA_A501K");
        EXPECT_EQ(fs->Initialise(1), 1);
        fs->SetWOI(start, height);
        EXPECT_EQ(fs->SetCameraMode(1), 1);
        return *fs;
    }
    std::pair<int, int> Window() const
    {
        int start = 0, height = 0;
        fs->GetWOI(start, height);
        return {start, height};
    }
    std::string ScanSettings()
    {
        // Both settings come back from one call as speed, comma, resolution, for example
        // "105000,20" for the default file.
        std::string values;
        EXPECT_TRUE(RunTool("xmlstarlet",
                            {"sel", "-t", "-v", "/Config/ScanSpeed", "-o", ",", "-v",
                             "/Config/ScanResolution",
                             (devices.temp.DriveC() / "zqx" / "cad" / "BRD.pro.xml").string()},
                            &values));
        return values;
    }

    kyv::testing::SimulatedDevices devices;
    RecordingEvents events;
    ConnectedPipe pipe{events};
    std::unique_ptr<CEuresysFS> fs;
};

// The other camera (1 MHz clock, 3.04 ticks a row) with a 100-row window
// at row 200, resolution 20: the camera follows at most 59210.
TEST_F(SpeedFit, ChangedSpeedOrResolutionIsWrittenToldAndRefused)
{
    struct Case
    {
        const char* what;
        SpeedFitSwitches switches;
        int speed;
        const char* written; // nothing when the run goes on
        std::string sentences;
        std::pair<int, int> window;
    };
    // The limit 59210 is cut to whole thousands, 59000. Raising the resolution instead needs
    // 105000 * 20 / 59210 = 35.5, rounded up to 36; for 300000 it needs 101.3, above 100, so the
    // speed is lowered. The shrunk window 235 + 65 ends at 300, as 200 + 100 does. For 1000000
    // even 16 rows are too slow, and the speed written, 370000, is above 59000 because fewer rows
    // allow a faster scan.
    const Case cases[] = {
        {"speed lowered to whole thousands",
         {false, false},
         105000,
         "59000,20",
         kSpeedSentence,
         {11, 22}},
        {"resolution raised to 36",
         {false, true},
         105000,
         "105000,36",
         kResolutionSentence,
         {11, 22}},
        {"a resolution above 100 falls back to the speed",
         {false, true},
         300000,
         "59000,20",
         kSpeedSentence,
         {11, 22}},
        {"a speed the camera follows", {false, true}, 59000, nullptr, "", {200, 100}},
        {"the window shrinks keeping its last row", {true, false}, 90000, nullptr, "", {235, 65}},
        {"the window cannot shrink below 16 rows",
         {true, false},
         1000000,
         "370000,20",
         kSpeedSentence,
         {11, 22}},
        {"a speed that cannot be fitted is left alone", {true, true}, 0, nullptr, "", {200, 100}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        events.messages.clear();
        // An earlier case may have rewritten the file and changed the window, so each case starts
        // from the default file and a new frame store.
        ASSERT_TRUE(WriteDefaultProXmlFile("c:\\zqx\\cad\\BRD.pro.xml"));
        Camera(CameraModel::A402k, 200, 100);

        // The last two arguments are the saved window. 11, 22 differs from the camera's 200, 100,
        // so finding it afterwards shows that a refused run puts back the window passed in, not
        // the one it started with.
        const bool goesOn = FitScanSpeedToCamera(*fs, c.switches, "BRD", c.speed, 20, 11, 22);

        EXPECT_EQ(goesOn, c.written == nullptr);
        EXPECT_EQ(Window(), c.window);
        // When the run goes on, the file keeps its default 105000,20 whatever speed was passed,
        // and a shrunk window does not alter it either.
        EXPECT_EQ(ScanSettings(), c.written ? c.written : "105000,20");
        if (c.written == nullptr)
        {
            EXPECT_TRUE(events.messages.empty());
            continue;
        }
        const RecordingEvents::Message told{kEventGeneralMessage,
                                            CEngineMessagePipe::kTypeNone,
                                            CEngineMessagePipe::kStyleCritical,
                                            true,
                                            -1,
                                            Message(c.sentences),
                                            CEngineMessagePipe::kNoIcon,
                                            ""};
        ASSERT_EQ(events.messages.size(), 1u);
        EXPECT_EQ(events.messages[0], told);
    }
}

TEST_F(SpeedFit, TheShrunkWindowIsSentToTheCameraAndTheRefusedOneIsNot)
{
    SimulatedCamera& camera = SimulatedCamera::Instance();
    Camera(CameraModel::A402k, 200, 100);
    ASSERT_TRUE(FitScanSpeedToCamera(*fs, {true, false}, "BRD", 90000, 20, 200, 100));
    EXPECT_EQ(camera.Window().start, 235u);
    EXPECT_EQ(camera.Window().height, 65u);

    // Below the smallest window: 16 rows are sent, then the saved window is
    // only set back in the frame store for the caller to apply.
    ASSERT_FALSE(FitScanSpeedToCamera(*fs, {true, false}, "BRD", 1000000, 20, 200, 100));
    EXPECT_EQ(camera.Window().height, 16u);
    EXPECT_EQ(Window(), std::make_pair(200, 100));
}

TEST_F(SpeedFit, IntegrationTimeIsCappedToTheFrameTime)
{
    SimulatedCamera& camera = SimulatedCamera::Instance();
    // The 55 MHz camera with 40 rows: (40 + 1) x 132 ticks less 4 us = 94 us.
    Camera(CameraModel::A501k, 500, 40);
    // 41 * 132 = 5412 ticks at 55 MHz last 98.4 us; less 4 us and cut to a whole number this gives
    // 94. The 120 set here is above that cap, so it has to come down both in the frame store and
    // in the camera.
    fs->SetIntegrationTime3D(120);
    ASSERT_TRUE(FitScanSpeedToCamera(*fs, {}, "BRD", 105000, 20, 500, 40));
    EXPECT_EQ(fs->GetIntegrationTime3D(), 94);
    EXPECT_EQ(camera.IntegrationTime(), 94u);

    // A shorter time stays as it is.
    fs->SetIntegrationTime3D(45);
    ASSERT_TRUE(FitScanSpeedToCamera(*fs, {}, "BRD", 105000, 20, 500, 40));
    EXPECT_EQ(fs->GetIntegrationTime3D(), 45);
    EXPECT_TRUE(events.messages.empty());
}

TEST_F(SpeedFit, WithoutASettingsFileTheRunIsStillRefusedAndTheOperatorTold)
{
    // The fixture's constructor wrote this file, so it is removed here. The missing file must
    // neither stop the message nor turn the refusal into a pass, and the fit must not create a new
    // one.
    std::filesystem::remove(devices.temp.DriveC() / "zqx" / "cad" / "BRD.pro.xml");
    Camera(CameraModel::A402k, 200, 100);
    EXPECT_FALSE(FitScanSpeedToCamera(*fs, {}, "BRD", 105000, 20, 200, 100));
    EXPECT_EQ(events.messages.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(devices.temp.DriveC() / "zqx" / "cad" / "BRD.pro.xml"));
}

} // namespace
} // namespace unit_test
