// The laser-line check in process with the engine's links: on the laser
// frame the simulated grabber snaps, the check sets the global height
// calibration's minimum width and the frame store's integration time.

#include "engine/image/display/DirectDisplay.h"
#include "engine/paste/calibration/CCalPaste.h"
#include "engine/paste/calibration/Scales.h"
#include "engine/paste/laserline/LaserValues.h"
#include "platform/paths/Paths.h"
#include "platform/sim/grabber/LaserLineFrame.h"

#include "support/engine/InstalledEngineLinks.h"
#include "tools/roadworld/AcquisitionWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

// Keeps the texts drawn; draws nothing.
class TextRecordingDisplay final : public CDirectDisplay
{
public:
    TextRecordingDisplay() : CDirectDisplay(1280, 1024, 1280, 1024, 0, nullptr, 0) {}
    int DrawText(int, int, const char* text) override
    {
        texts.emplace_back(text);
        return 1;
    }
    int DrawLine(int, int, int, int) override { return 1; }
    int DrawBox(int, int, int, int) override { return 1; }
    int DrawPolyline(const std::vector<int>&, const std::vector<int>&, bool) override { return 1; }
    std::vector<std::string> texts;
};

TEST(LaserLineCheckInEngine, SimulatedLaserFrameSetsMinimumWidthAndIntegrationTime)
{
    kyv::testing::SimulatedDevices devices;
    kyv::testing::InstalledEngineLinks links;
    kyv::testing::GlobalGrabber grabber("CAMERA_A501K");
    kyv::sim::SimulatedGrabber::Instance().SetSnapImage(
        kyv::sim::LaserLineFrame({500.0, 8.0, 200, 0.0}));
    CEuresysFS& fs = grabber.FrameStore();
    ASSERT_EQ(fs.Initialise(1), 1);
    ASSERT_EQ(fs.Snap(), 1);
    const int before = fs.GetIntegrationTime2D();

    auto* calibration = new CCalPaste;
    calibration->SetAutoIntegrationTime(true);
    calibration->SetLaserMinimumWidth(1.0);
    grabber.info.SetCalPaste(MakeDevicePtr<CCalPaste>(calibration, &DeleteDevice<CCalPaste>));
    auto* display = new TextRecordingDisplay;
    grabber.info.SetDisplay(MakeDevicePtr<CBaseDisplay>(display, &DeleteDevice<CBaseDisplay>));
    const auto log = kyv::paths::ToNative(MakeRootedPath("log\\LaserLine.log"));
    std::filesystem::create_directories(log.parent_path());

    ASSERT_TRUE(check_laser_line(480, 520, fs.GetAcquirePointer(), fs.GetWidth(), fs.GetHeight()));
    // Peak 200 is below 248: the time rises by half and counts as changed, so
    // the minimum width becomes the line's width: 5 rows between its edges on
    // a black frame, a little less with the dark the camera lifts to grey 9.
    EXPECT_EQ(fs.GetIntegrationTime2D(), before + before / 2);
    EXPECT_TRUE(calibration->GetIntegrationTimeChanged());
    EXPECT_NEAR(calibration->GetLaserMinimumWidth(), pixels_to_microns_y(5.0),
                pixels_to_microns_y(0.5));
    EXPECT_NE(std::find(display->texts.begin(), display->texts.end(), " 200"),
              display->texts.end());
    // One log line per 5-column strip of the 1280-column frame.
    std::ifstream in(log);
    int lines = 0;
    for (std::string line; std::getline(in, line);)
        ++lines;
    EXPECT_EQ(lines, 256);
}

} // namespace
