// The engine program's repeatability links: the board requests run the
// scripted study, whose settings reach the older inspection's own values; the
// shifted inspections move the simulated stage by the shifts and back, and
// the report lines show the engine's views, snaps, view size, fiducial
// control and XY settings.

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/legacy/program/BoardLoad.h"
#include "engine/cominterfaces/kt4/links/BoardRequestLinks.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ViewScan.h"
#include "engine/machineio/legacy/XyTable.h"
#include "engine/paste/calibration/Scales.h"
#include "engine/paste/calibration/scales/ScalesFile.h"
#include "engine/program/calibration/RepeatabilityForMachine.h"
#include "engine/results/legacy/endofboard/OlderResultsServices.h"
#include "engine/results/repeatability/RrStudy.h"
#include "platform/kernel/NamedObjects.h"
#include "platform/paths/Paths.h"
#include "platform/sim/motion/MotionSimulator.h"

#include "support/engine/FreshOlderBoardState.h"
#include "support/engine/InstalledEngineLinks.h"
#include "support/installation/SimulatedBoardInstallation.h"
#include "support/installation/TempDrives.h"
#include "support/installation/WorkingFolder.h"
#include "tools/boardsynth/lib/BoardSynth.h"
#include "tools/roadworld/AcquisitionWorld.h"
#include "tools/roadworld/StageWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

namespace
{

std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Where the simulated controller holds the two table axes.
std::pair<double, double> RawTable()
{
    return {kyv::sim::Controller().RawPosition(0), kyv::sim::Controller().RawPosition(1)};
}

// The engine's machine with the operator's answers: mode 4, shifts 300 and
// 0; where the stage is after each of its moves, and where it was when the
// first shift went to fiducial 1.
struct AnsweredMachine : RepeatabilityForMachine
{
    std::vector<std::pair<double, double>> positions;
    std::optional<std::pair<double, double>> start;

    int PromptInt(const std::string&, int) override { return 4; }
    void PromptTwoInts(const std::string&, int& x, int& y) override
    {
        x = 300;
        y = 0;
    }
    void GotoFiducial1() override
    {
        RepeatabilityForMachine::GotoFiducial1();
        WaitForTable();
        if (!start)
            start = RawTable();
    }
    void MoveTableBy(int dx, int dy) override
    {
        RepeatabilityForMachine::MoveTableBy(dx, dy);
        WaitForTable();
        positions.push_back(RawTable());
    }
};

} // namespace

TEST(RepeatabilityLinks, TheScriptedStudySetsSnapsAndStickyFast)
{
    kyv::testing::WorkingFolder folder{std::filesystem::temp_directory_path() /
                                       ("rr_links_" + std::to_string(::getpid()))};
    // The study writes into the installation's folder, whatever folder the
    // engine works in: a drive of the test's own holds it.
    const kyv::testing::TempDrives drives;
    const std::filesystem::path tinyFile =
        kyv::paths::ToNative(MakeRootedPath("r_r_tiny_qm72.txt"));
    std::filesystem::create_directories(tinyFile.parent_path());
    const int snaps = get_number_of_snaps();
    const int sticky = get_display_speed_setting();
    // No runs: the group's settings are set, and no board is inspected.
    std::ofstream("script.txt") << "r 1 1 0 2 3\n";
    {
        kyv::testing::InstalledEngineLinks links;
        board_request_links().RRStudyFromFiles("script.txt");
    }
    EXPECT_EQ(get_number_of_snaps(), 3);
    EXPECT_EQ(get_display_speed_setting(), 2);
    const std::string tiny = ReadText(tinyFile.string());
    EXPECT_NE(tiny.find("script.txt Run of 0 at "), std::string::npos) << tiny;
    set_number_of_snaps(snaps);
    set_display_speed_setting(sticky);
}

TEST(RepeatabilityLinks, ShiftedInspectionsMoveTheSimulatedStageAndBack)
{
    const kyv::testing::FreshOlderBoardState fresh;
    kyv::testing::SimulatedDevices devices;
    const std::filesystem::path zqx = devices.temp.DriveC() / "zqx";
    const kyv::boardsynth::BoardSpec spec = kyv::testing::SmallMarkedBoardSpec("shifted", 7);
    ASSERT_EQ(kyv::boardsynth::CheckSpec(spec), "");
    kyv::testing::InstallSynthesisedBoard(zqx, kyv::boardsynth::Synthesise(spec),
                                          {.rotationOnlyTransform = true});
    kyv::testing::InstalledEngineLinks links;
    const kyv::testing::WorkingFolder inInstallation(zqx);
    const auto emergencyStop =
        kyv::kernel::CreateEvent("EvZqxEmergencyStop", kyv::kernel::EventReset::Manual, true);
    stage_test::PrepareStage(zqx);
    ASSERT_TRUE(stage_test::StartedMeiScanStage());
    ASSERT_TRUE(load_config(2));
    // The view width the scales reckon from the camera's image, as at start-up.
    set_scales_image_size(768, 576);
    ASSERT_EQ(open_scales_file("data/scale.wqn"), 1);
    update_view_and_aspect();
    set_view_file_name("shifted.vew");
    ASSERT_EQ(load_all_data(0, 0, nullptr), 0);

    AnsweredMachine machine;
    RrStudyServices services = engine_rr_services();
    services.machine = [&]() -> RepeatabilityMachineLink& { return machine; };
    // Each inspection hands the study one fixed location.
    RrStudy* study = nullptr;
    services.boardLocations = []
    {
        RrLocationValues v;
        v.name = "R1";
        v.height = 100;
        return std::vector<RrLocationValues>{v};
    };
    services.inspectionPass = [&]
    {
        study->AppendResults();
        return 0;
    };
    services.stopRequested = [] { return false; };
    RrStudy shifted(services);
    study = &shifted;
    // The machine state the report lines show comes from the engine's own.
    scan_context().fiducials.settings.fidControl = 2;
    set_number_of_snaps(4);
    shifted.RunTest(1);

    // Fiducial 1 is taken at each shifted place: the stage goes 300 further
    // each time, then back by twice that to where it started.
    ASSERT_TRUE(machine.start);
    ASSERT_EQ(machine.positions.size(), 3u);
    const auto [x0, y0] = *machine.start;
    const double dx = machine.positions[0].first - x0;
    const double dy = machine.positions[0].second - y0;
    EXPECT_GT(std::abs(dx) + std::abs(dy), 0.0);
    EXPECT_NEAR(machine.positions[1].first - x0, 2 * dx, 1.0);
    EXPECT_NEAR(machine.positions[1].second - y0, 2 * dy, 1.0);
    EXPECT_NEAR(machine.positions[2].first, x0, 1.0);
    EXPECT_NEAR(machine.positions[2].second, y0, 1.0);
    const std::string mini = ReadText("r_r_mini_qm72.txt");
    EXPECT_NE(mini.find(", M=4,"), std::string::npos) << mini;
    EXPECT_NE(mini.find(" O3 0, A"), std::string::npos) << mini;
    EXPECT_NE(mini.find(", M=4, 4 sn "), std::string::npos) << mini;
    const XyTableSettings& xy = xy_table_settings();
    std::ostringstream xySettings;
    xySettings << "M= 4, FM=2, Sn= 4\nXY Settings XV = " << std::setw(6) << xy.velocity_x
               << ", YV= " << std::setw(6) << xy.velocity_y << ", XA= " << xy.acceleration_x
               << ", YA= " << xy.acceleration_y << " in ";
    const std::string report = ReadText("r_r_report_qm72.txt");
    EXPECT_NE(report.find(xySettings.str()), std::string::npos) << report;

    // The scripted study's header shows the loaded board's views and view
    // width; a group of no runs inspects nothing more.
    ASSERT_GT(c_view, 0);
    const int viewWidth = get_view_width_microns();
    ASSERT_GT(viewWidth, 100);
    std::ofstream("script.txt") << "r 0 0 0\n";
    shifted.StudyFromFiles("script.txt");
    const std::string tiny = ReadText("r_r_tiny_qm72.txt");
    EXPECT_NE(tiny.find(", XV= " + std::to_string(viewWidth / 100) +
                        ", NV= " + std::to_string(c_view) + ", Fast= "),
              std::string::npos)
        << tiny;
    EXPECT_EQ(machine.positions.size(), 3u);
}
