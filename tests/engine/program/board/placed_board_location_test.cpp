// A board lying off its place on the table, located in process through the
// engine's links: the synthesised board program with its fiducial marks,
// loaded by the engine's board load under the simulated machine's
// configuration and scales file; the frame grabber over the simulated
// grabber, whose snaps show the board's scene as it lies; the MEI stage on
// the simulated motion controller. The camera's template correlation must
// find each mark where the placement put it, and the panel transform built
// from the marks must carry every board point to where it lies.

#include "engine/board/legacy/geometry/FiducialModel.h"
#include "engine/board/legacy/geometry/PanelGeometry.h"
#include "engine/board/legacy/geometry/PanelGeometryState.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/legacy/program/BoardLoad.h"
#include "engine/frame/control/Control.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/links/ScanFiducialsLink.h"
#include "engine/inspection/legacy/fiducials/FiducialLocation.h"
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
#include "tools/siminstallation/InstallationTexts.h"
#include "tools/simmachine/lib/ProfileFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace
{

namespace placedsynth = kyv::boardsynth;

// The snap's pixel: 20 microns a column, the scales file's row.
constexpr double kSnapColumnMicrons = 20;
const double kSnapRowMicrons = kyv::sim::ScalesMicronsPerRow(kyv::sim::SceneLaser{});

struct TablePoint
{
    double x = 0;
    double y = 0;
};

// Where a board point lies on the table: turned about the board origin,
// then shifted.
TablePoint WherePlaced(const kyv::sim::ScenePlacement& placement, double x, double y)
{
    const double turn = placement.degrees * M_PI / 180.0;
    return {x * std::cos(turn) - y * std::sin(turn) + placement.dx,
            x * std::sin(turn) + y * std::cos(turn) + placement.dy};
}

// Where the current panel transform puts a board point (microns).
TablePoint WhereTransformed(int x, int y)
{
    int mx = 0;
    int my = 0;
    cad_to_machine(x, y, &mx, &my);
    return {mx / 100.0, my / 100.0};
}

// The simulated machine with a synthesised board lying at `placement`.
class PlacedBoardMachine
{
public:
    explicit PlacedBoardMachine(const kyv::sim::ScenePlacement& placement)
    {
        placedsynth::BoardSpec spec;
        spec.name = "placed";
        spec.panels = 1;
        spec.locationsPerPanel = 8;
        spec.seed = 23;
        spec.plantDefects = false;
        spec.fiducialMarks = true;
        spec.placement = placement;
        EXPECT_EQ(placedsynth::CheckSpec(spec), "");
        board = placedsynth::Synthesise(spec);

        // The simulated machine's configuration with its fiducials needed.
        kyv::testing::InstallSynthesisedBoard(zqx, board, {.rotationOnlyTransform = true});
    }

    kyv::testing::SimulatedDevices devices;
    const std::filesystem::path zqx = devices.temp.DriveC() / "zqx";
    placedsynth::SynthBoard board;
};

struct PlacedBoardCase
{
    const char* name;
    kyv::sim::ScenePlacement placement;
    friend void PrintTo(const PlacedBoardCase& c, std::ostream* out)
    {
        *out << c.placement.dx << ", " << c.placement.dy << " microns, " << c.placement.degrees
             << " degrees";
    }
};

class PlacedBoardLocation : public ::testing::TestWithParam<PlacedBoardCase>
{
};

TEST_P(PlacedBoardLocation, BothMarksAreFoundWhereTheyLieAndTheTransformCarriesTheBoard)
{
    const kyv::sim::ScenePlacement placement = GetParam().placement;
    const kyv::testing::FreshOlderBoardState fresh;
    PlacedBoardMachine machine(placement);
    kyv::testing::InstalledEngineLinks links;
    const kyv::testing::WorkingFolder inInstallation(machine.zqx);
    const kyv::testing::SceneOnGrabber scene(machine.zqx / "placed.scene");
    ASSERT_EQ(kyv::sim::SimulatedGrabber::Instance().SceneFileError(), "");
    // Signalled as the control object keeps it: no emergency stop.
    const auto emergencyStop =
        kyv::kernel::CreateEvent("EvZqxEmergencyStop", kyv::kernel::EventReset::Manual, true);

    stage_test::PrepareStage(machine.zqx);
    ASSERT_TRUE(stage_test::StartedMeiScanStage());
    kyv::testing::OlderCodeFrameStore frameStore("CAMERA_A501K");
    ASSERT_TRUE(frameStore.Connect());

    // The engine reads its configuration and scales file, then loads the
    // board program (view file, fiducial types, the table's origin).
    ASSERT_TRUE(load_config(2));
    ASSERT_EQ(open_scales_file("data/scale.wqn"), 1);
    set_view_file_name("placed.vew");
    ASSERT_EQ(load_all_data(0, 0, nullptr), 0);

    double score = -1;
    {
        ScanThreadClaim claim(scan_context());
        try
        {
            score = scan_fiducials().Halvaro2Fids();
        }
        catch (CControl::WaitOutcome)
        {
            FAIL() << "the location asked the operator: a mark was not found\n"
                   << kyv::testing::TempDrives::ReadFile(machine.zqx / "log" / "fiducials.log");
        }
    }
    const std::string log =
        kyv::testing::TempDrives::ReadFile(machine.zqx / "log" / "fiducials.log");
    ASSERT_GE(score, get_fid_corr_val(scan_context().fiducials)) << log;

    // The board's marks (its first panel's first and its last panel's
    // second) give the board's transform, each panel's own two marks its
    // local one.
    const std::vector<placedsynth::SynthPanel>& panels = machine.board.panels;
    std::vector<std::pair<placedsynth::PanelFiducial, placedsynth::PanelFiducial>> marks{
        {panels.front().fiducials[0], panels.back().fiducials[1]}};
    for (const placedsynth::SynthPanel& panel : panels)
        marks.emplace_back(panel.fiducials[0], panel.fiducials[1]);
    for (std::size_t entry = 0; entry < marks.size(); ++entry)
    {
        SCOPED_TRACE("panel transform " + std::to_string(entry));
        const panel_transform transform = panel_transform_entry(static_cast<int>(entry));
        ASSERT_FALSE(no_fiducials_yet(transform)) << log;
        set_panel_transform(transform);
        // Within a snap pixel of where each mark lies.
        for (const placedsynth::PanelFiducial& mark : {marks[entry].first, marks[entry].second})
        {
            const TablePoint lies = WherePlaced(placement, mark.x, mark.y);
            const TablePoint found = WhereTransformed(mark.x, mark.y);
            EXPECT_NEAR(found.x, lies.x, kSnapColumnMicrons) << mark.x << " " << mark.y << "\n"
                                                             << log;
            // Along Y within a quarter row: the template's shape and the
            // found corner plus half the template share their centre.
            EXPECT_NEAR(found.y, lies.y, kSnapRowMicrons / 4) << mark.x << " " << mark.y << "\n"
                                                              << log;
        }
        // The board's turn, and every deposit (all between the marks) carried
        // to where it lies as closely as the marks were found.
        EXPECT_NEAR(transform.rotation * 180.0 / M_PI, placement.degrees, 0.05);
        for (const placedsynth::SynthLocation& location : machine.board.locations)
        {
            const TablePoint lies = WherePlaced(placement, location.x, location.y);
            const TablePoint carried = WhereTransformed(location.x, location.y);
            EXPECT_NEAR(carried.x, lies.x, kSnapColumnMicrons) << location.name;
            EXPECT_NEAR(carried.y, lies.y, kSnapRowMicrons) << location.name;
        }
    }
}

// The road's placement, a larger turn the other way with a larger shift,
// and a shift alone.
INSTANTIATE_TEST_SUITE_P(Placements, PlacedBoardLocation,
                         ::testing::Values(PlacedBoardCase{"RoadPlacement", {300, -250, 0.3}},
                                           PlacedBoardCase{"TurnedBackAndShiftedFurther",
                                                           {-1200, 900, -2.0}},
                                           PlacedBoardCase{"ShiftedOnly", {800, 600, 0}}),
                         [](const ::testing::TestParamInfo<PlacedBoardCase>& info)
                         { return info.param.name; });

} // namespace
