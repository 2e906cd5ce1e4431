// The automatic scale and camera skew setting in process on the simulated
// machine: a synthesised board with fiducial marks whose scene shows the 2-D
// snaps 5 % larger than the scales file says and turned by a skew, the
// frame grabber over the simulated grabber, the MEI stage on the simulated
// motion controller, the board loaded by the engine's board load. The
// setting must find the camera's microns a pixel on both axes and its skew,
// and save them in the scales file and the machine scales XML.

#include "engine/board/legacy/program/BoardLoad.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/inspection/calibration/ScaleSetting.h"
#include "engine/paste/calibration/MachineScalesXml.h"
#include "engine/paste/calibration/Scales.h"
#include "engine/paste/calibration/scales/ScalesFile.h"
#include "platform/kernel/NamedObjects.h"

#include "support/engine/FreshOlderBoardState.h"
#include "support/engine/InstalledEngineLinks.h"
#include "support/installation/SimulatedBoardInstallation.h"
#include "support/installation/WorkingFolder.h"
#include "support/scans/OlderCodeFrameStore.h"
#include "support/scans/SceneOnGrabber.h"
#include "tools/boardsynth/lib/BoardSynth.h"
#include "tools/roadworld/AcquisitionWorld.h"
#include "tools/roadworld/StageWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>

namespace
{

constexpr double kSnapScale = 1.05;
constexpr double kSkewDegrees = 0.3;

double MicronsPerPixel(ScalePair pair)
{
    return static_cast<double>(pair.unit) / pair.pixel;
}

TEST(AutoScaleOnMachine, TheSettingFindsTheSnapsScalesAndSkewAndSavesThem)
{
    const kyv::testing::FreshOlderBoardState fresh;
    kyv::testing::SimulatedDevices devices;
    const std::filesystem::path zqx = devices.temp.DriveC() / "zqx";
    kyv::boardsynth::BoardSpec spec = kyv::testing::SmallMarkedBoardSpec("scaled", 31);
    spec.snapScale = kSnapScale;
    spec.snapSkewDegrees = kSkewDegrees;
    ASSERT_EQ(kyv::boardsynth::CheckSpec(spec), "");
    const kyv::boardsynth::SynthBoard board = kyv::boardsynth::Synthesise(spec);
    kyv::testing::InstallSynthesisedBoard(zqx, board, {.rotationOnlyTransform = true});
    const kyv::sim::StageMapping truth = kyv::boardsynth::SceneOf(board).mapping;

    kyv::testing::InstalledEngineLinks links;
    const kyv::testing::WorkingFolder inInstallation(zqx);
    const kyv::testing::SceneOnGrabber scene(zqx / "scaled.scene");
    ASSERT_EQ(kyv::sim::SimulatedGrabber::Instance().SceneFileError(), "");
    const auto emergencyStop =
        kyv::kernel::CreateEvent("EvZqxEmergencyStop", kyv::kernel::EventReset::Manual, true);
    stage_test::PrepareStage(zqx);
    ASSERT_TRUE(stage_test::StartedMeiScanStage());
    kyv::testing::OlderCodeFrameStore frameStore("CAMERA_A501K");
    ASSERT_TRUE(frameStore.Connect());
    ASSERT_TRUE(load_config(2));
    ASSERT_EQ(open_scales_file("data/scale.wqn"), 1);
    set_view_file_name("scaled.vew");
    ASSERT_EQ(load_all_data(0, 0, nullptr), 0);
    const ScalePair before = older_paste_scales().XScale();

    ASSERT_EQ(auto_scale_on_first_fiducial(1), 0);
    const ScalePair x = older_paste_scales().XScale();
    const ScalePair y = older_paste_scales().YScale();
    EXPECT_NE(x.pixel, before.pixel);
    EXPECT_NEAR(MicronsPerPixel(x), truth.snapMicronsPerPixel, truth.snapMicronsPerPixel * 0.01);
    EXPECT_NEAR(MicronsPerPixel(y), truth.snapMicronsPerRow, truth.snapMicronsPerRow * 0.01);
    EXPECT_NEAR(older_paste_scales().CameraSkewAngle() * 180 / std::numbers::pi, kSkewDegrees,
                0.05);

    // Saved: the scales file reads back the same, and the machine XML holds them.
    older_paste_scales().SetXScale(before);
    older_paste_scales().SetCameraSkewAngle(0);
    ASSERT_EQ(read_scales(), 1);
    EXPECT_EQ(older_paste_scales().XScale().pixel, x.pixel);
    EXPECT_NEAR(older_paste_scales().CameraSkewAngle() * 180 / std::numbers::pi, kSkewDegrees,
                0.05);
    older_paste_scales().SetXScale(before);
    ReadXmlScales("data/scale.wqn");
    EXPECT_EQ(older_paste_scales().XScale().unit, x.unit);
}

} // namespace
