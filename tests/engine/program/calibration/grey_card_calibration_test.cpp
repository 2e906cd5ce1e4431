// The automatic light calibration in process with the engine's links: the
// lighting controller as the start-up makes it, on a simulated LQC410; the
// grabber frame store over the simulated grabber, whose snaps show the light
// model the controller drives; the MEI stage on the simulated motion
// controller; the intensity code and the scales of the paste subsystem.

#include "engine/frame/links/OlderCodeLinks.h"
#include "engine/frame/startup/ProcessObjects.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/lighting/device/LightingControllerIO.h"
#include "engine/lighting/legacy/LightModes.h"
#include "engine/paste/calibration/Scales.h"
#include "platform/kernel/NamedObjects.h"
#include "platform/serial/PortNames.h"
#include "platform/sim/lighting/LightModel.h"
#include "platform/sim/lighting/SimulatedLightingController.h"

#include "support/engine/InstalledEngineLinks.h"
#include "support/scans/OlderCodeFrameStore.h"
#include "tools/roadworld/AcquisitionWorld.h"
#include "tools/roadworld/StageWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{

constexpr int kPort = 5;

// The engine works in its installation folder, as the start-up leaves it.
class WorkingFolder
{
public:
    explicit WorkingFolder(const std::filesystem::path& folder)
        : previous_(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~WorkingFolder() { std::filesystem::current_path(previous_); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    std::filesystem::path previous_;
};

TEST(GreyCardCalibrationInEngine, AutoCalibrateBringsEveryRingToItsTargetAtTheStoredCard)
{
    kyv::testing::SimulatedDevices devices;
    kyv::testing::InstalledEngineLinks links;
    const std::filesystem::path zqx = devices.temp.DriveC() / "zqx";
    for (const char* folder : {"data", "log"})
        std::filesystem::create_directories(zqx / folder);
    const WorkingFolder inInstallation(zqx);
    // Signalled as the control object keeps it: no emergency stop.
    const auto emergencyStop =
        kyv::kernel::CreateEvent("EvZqxEmergencyStop", kyv::kernel::EventReset::Manual, true);
    stage_test::PrepareStage(zqx);
    ASSERT_TRUE(stage_test::StartedMeiScanStage());
    ASSERT_EQ(stage_test::RunCommand(stage_command, {"stage", "maxstepsize", "1000000"}), 1000000);

    // The frame store publishes its buffers as the older image planes, and
    // the older code's frame-store calls answer once connected, as the
    // start-up connects them.
    kyv::testing::OlderCodeFrameStore frameStore("CAMERA_A501K");
    ASSERT_TRUE(frameStore.Connect());

    kyv::sim::SimulatedLightingController peer(kyv::sim::LightingControllerFamily::LQC410);
    ASSERT_TRUE(peer.IsOpen()) << peer.Error();
    ASSERT_TRUE(kyv::serial::SetDevicePathForPort(kPort, peer.DevicePath()));
    auto model = std::make_shared<kyv::sim::LightModel>();
    model->SetGain(0, 0.05);
    model->SetGain(1, 0.25);
    model->SetGain(2, 0.1);
    peer.SetLightModel(model);
    kyv::sim::SimulatedGrabber::Instance().SetSnapImage(
        [&](unsigned char* pixels, int width, int height)
        {
            EXPECT_TRUE(peer.Sync());
            model->Render(pixels, width, height);
        });

    kyv::testing::TempDrives::WriteFile(
        zqx / "data" / "LightingConfigurationValues.xml",
        "<?xml version=\"1.0\" ?>\n<LightingValues><LightingControllerHeader><ControllerType>"
        "LQC410</ControllerType></LightingControllerHeader><PreMono>"
        "<LightingRing Name=\"80\" Current=\"1000\"/><LightingRing Name=\"70\" Current=\"200\"/>"
        "<LightingRing Name=\"60\" Current=\"700\"/></PreMono></LightingValues>\n");
    kyv::testing::TempDrives::WriteFile(
        zqx / "data" / "LightingControllerIntensityTargets.xml",
        "<?xml version=\"1.0\" ?>\n<LightingValues><PreMono>"
        "<LightingRing Name=\"80\" TargetGreyMean=\"110\"/>"
        "<LightingRing Name=\"70\" TargetGreyMean=\"130\"/>"
        "<LightingRing Name=\"60\" TargetGreyMean=\"95\"/></PreMono></LightingValues>\n");
    const auto kill =
        kyv::kernel::CreateEvent("EvZqxKillRequest", kyv::kernel::EventReset::Manual, false).object;
    LightingController_IO controller;
    controller.InitialiseLogging("Log\\LightingController.log");
    std::string error;
    ASSERT_TRUE(controller.Initialise("EvZqxKillRequest", kPort, 9600, 0, 8, 0, 0, error)) << error;
    ASSERT_TRUE(controller.GetLightValuesFromFile());
    set_current_application(kApplicationGeneral);
    // 1574 microns for 720 pixels: the frame is 2798.2 microns wide.
    const ScalePair xScale = older_paste_scales().XScale();
    older_paste_scales().SetXScale({1574, 720});

    controller.SetGrayCardLocation(2000, 30000, 250.0);
    std::vector<int> means;
    std::vector<int> currents;
    EXPECT_EQ(controller.AutoCalibrate(means, currents), 0);
    EXPECT_EQ(means, (std::vector<int>{110, 130, 95, 0, 0, 0}));
    EXPECT_EQ(currents, (std::vector<int>{2200, 520, 950, 0, 0, 0}));
    for (int ring = 0; ring < 3; ++ring)
        EXPECT_EQ(peer.Current(ring + 1), currents[static_cast<std::size_t>(ring)]);

    // The stage stands a frame's width (in microns) short of the card in Y.
    int x = 0;
    int y = 0;
    ASSERT_TRUE(stage_link().Location(&x, &y));
    const int frameWidth = static_cast<int>(30000 - pixels_to_microns_x(XS)) - 30000;
    EXPECT_NEAR(x, 2000, 2);
    EXPECT_NEAR(y, 30000 + frameWidth, 2);
    EXPECT_EQ(frameWidth, -2799); // 30000 - 2798.2, truncated

    const std::string calibrated =
        kyv::testing::TempDrives::ReadFile(zqx / "data" / "CalibratedLightingValues.xml");
    EXPECT_NE(calibrated.find("<LightingRing AchievedGreyTarget=\"130\" Name=\"90-M\"/>"),
              std::string::npos)
        << calibrated;
    EXPECT_TRUE(std::filesystem::exists(zqx / "log" / "Gray60.pgm"));
    EXPECT_TRUE(std::filesystem::exists(zqx / "log" / "BB80.pgm"));

    controller.Release();
    older_paste_scales().SetXScale(xScale);
}

} // namespace
