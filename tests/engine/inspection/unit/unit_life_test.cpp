/*
 * Takes an inspection unit through its life: created, initialised from an XML section, asked for
 * its state, released and initialised again. Each test builds a UnitWorld, passes its unit a
 * section written to a temporary drive, and checks the getters, the log history and the global
 * accessors. Initialise sets up shared objects such as the coordinate system oracles, and Release
 * takes them down, so a second unit cannot initialise while the first holds them. Tests that
 * search the log clear its history first.
 */
#include "UnitFixture.h"

#include "engine/acquisition/queue/ReadyQueue.h"
#include "engine/board/links/BoardCameraGeometry.h"
#include "engine/frame/log/LogState.h"
#include "engine/inspection/control/InspectionControl.h"
#include "engine/inspection/unit/engineunit/EngineInspectionUnit.h"
#include "engine/inspection/unit/engineunit/UnitForEngine.h"

#include <gtest/gtest.h>

using namespace unittest;
using inspectortest::LogHistory;
using inspectortest::UnitSection;

namespace
{

// What every unit needs to initialise: a scan speed.
constexpr const char* kGenerator =
    "<InspectionPlanGenerator><ScanSpeed>100</ScanSpeed></InspectionPlanGenerator>";

// The unit section of a file holding `body` inside "InspectionUnit".
ConfigSectionPtr Section(const std::string& body)
{
    kyv::testing::TempDrives::WriteFile(kyv::paths::ToNative("c:\\cfg\\unit.xml"),
                                        "<Config><InspectionUnit>" + body + kGenerator +
                                            "</InspectionUnit></Config>");
    // The same path is rewritten with other content on every call, so a cached document would hand
    // back the previous test's settings.
    ClearConfigDocumentCache();
    return XMLConfig::Load("c:\\cfg\\unit.xml")->GetSection("/Config/InspectionUnit");
}

// The XML placed in the unit's section, followed by the four values the unit must report after
// reading it.
struct ClampCase
{
    const char* body;
    int padExtraX;
    int padExtraY;
    int maxSearch;
    int minSearch;
};

class UnitClamps : public ::testing::TestWithParam<ClampCase>
{
};

TEST_P(UnitClamps, KeepTheConfigurationWithinItsLimits)
{
    UnitWorld world;
    ASSERT_TRUE(world.unit->Initialise(Section(GetParam().body)));
    EXPECT_EQ(world.unit->GetPadExtraPercentX(), GetParam().padExtraX);
    EXPECT_EQ(world.unit->GetPadExtraPercentY(), GetParam().padExtraY);
    EXPECT_EQ(world.unit->GetMaxSearchArea(), GetParam().maxSearch);
    EXPECT_EQ(world.unit->GetMinSearchArea(), GetParam().minSearch);
}

// Without settings the unit reports 0, 0, 300 and 120. A negative extra of -3 becomes 0 and a
// maximum search area of -1 falls back to 300, while values in range, such as 7, 50 and 400, are
// kept.
INSTANTIATE_TEST_SUITE_P(Table, UnitClamps,
                         ::testing::Values(ClampCase{"", 0, 0, 300, 120},
                                           ClampCase{"<PadExtraPercentX>7</PadExtraPercentX>"
                                                     "<MaxSearchArea>-1</MaxSearchArea>",
                                                     7, 0, 300, 120},
                                           ClampCase{"<PadExtraPercentX>-3</PadExtraPercentX>"
                                                     "<MinSearchArea>50</MinSearchArea>"
                                                     "<MaxSearchArea>400</MaxSearchArea>",
                                                     0, 0, 400, 50}));

TEST(InspectionUnit, PadBordersOutsideTheirRangeBecomeZero)
{
    // The borders reach the board loader only: observe them through a load
    // of a missing file, which still builds the board's source with them.
    for (const char* value : {"1001", "-5"})
    {
        UnitWorld world;
        ASSERT_TRUE(
            world.unit->Initialise(Section(std::string("<PadBorderX>") + value + "</PadBorderX>")));
        // The load returns false, yet the unit keeps a board object afterwards. It is asserted to
        // exist before its Source is read.
        EXPECT_FALSE(world.unit->LoadBoard("c:\\zqx\\cad\\MISSING", 0));
        ASSERT_NE(world.unit->GetBoardInfo(), nullptr);
        EXPECT_NE(world.unit->GetBoardInfo()->Source, nullptr);
    }
}

TEST(InspectionUnit, EngineUnitNeedsTheFrameCalibration)
{
    ClearLogHistory();
    // No UnitWorld is built in this test, so the object Make depends on is absent. Make then logs
    // the reason and returns null, and the global unit stays null too.
    EXPECT_EQ(EngineInspectionUnit::Make(), nullptr) << "no global information object";
    EXPECT_NE(LogHistory().find("needs the paste calibrations"), std::string::npos);
    EXPECT_EQ(theInspectionUnit(), nullptr);
}

TEST(InspectionUnit, InactiveUnitInitialisesNothing)
{
    UnitWorld world;
    ClearLogHistory();
    // Being inactive is not an error: Initialise returns true without making anything. A caller
    // therefore has to ask IsInitialised, because the return value does not tell the two cases
    // apart.
    EXPECT_TRUE(world.unit->Initialise(Section("<Active>false</Active>")));
    EXPECT_FALSE(world.unit->IsInitialised());
    EXPECT_FALSE(world.unit->IsReady());
    EXPECT_EQ(world.unit->GetReadyQueue(), nullptr);
    EXPECT_NE(LogHistory().find("Active flag is set to false, not Initialising InspectionUnit"),
              std::string::npos);
    EXPECT_FALSE(world.unit->Abort(0, 0));
    EXPECT_FALSE(world.unit->Release());
    EXPECT_EQ(world.unit->InspectBoard(0, 1), kyv::inspection::RunOutcome::NotRun);
}

TEST(InspectionUnit, LifeCycle)
{
    UnitWorld world;
    ClearLogHistory();
    // Asked before Initialise, when there is no inspection control to supply the number, so the
    // fallback of 100 is returned.
    EXPECT_EQ(world.unit->GetMaxErrorsForDisplay(), 100) << "no inspection control";
    EXPECT_EQ(theInspectionUnit(), world.unit.get());
    ASSERT_TRUE(world.unit->Initialise(Section("<ForcedHome>true</ForcedHome>")));
    EXPECT_NE(LogHistory().find("Initialising InspectionUnit"), std::string::npos)
        << "no Log section: the line reaches the history";
    EXPECT_EQ(world.olderCode.forcedHome, 1);
    EXPECT_TRUE(world.unit->IsInitialised());
    EXPECT_FALSE(world.unit->IsReady()) << "no board";
    ASSERT_NE(theCoordinateSystemOracles(), nullptr);
    EXPECT_NE((*theCoordinateSystemOracles())[0], nullptr);
    EXPECT_EQ((*theCoordinateSystemOracles())[1], nullptr);
    // Refused while the unit is initialised. The checks below show that the first initialisation
    // survives the attempt.
    EXPECT_FALSE(world.unit->Initialise(Section(""))) << "a second Initialise";
    EXPECT_NE(board_camera_geometry(), nullptr);
    InspectionUnitForEngine forEngine;
    EXPECT_TRUE(forEngine.IsInspectionUnitActive());

    // With no run in progress Abort reports success without passing the request on, so the
    // acquisition's abort count stays 0.
    EXPECT_TRUE(world.unit->Abort(0, 0)) << "nothing runs";
    EXPECT_EQ(world.acquisition->aborts, 0);
    EXPECT_FALSE(world.unit->GetRunResult());

    EXPECT_TRUE(world.unit->Release());
    EXPECT_EQ(world.unit->GetAcquisitionControl(), nullptr);
    EXPECT_EQ(world.unit->GetReadyQueue(), nullptr);
    EXPECT_EQ(world.unit->GetInspectionControl(), nullptr);
    EXPECT_EQ(theCoordinateSystemOracles(), nullptr);
    EXPECT_EQ(board_camera_geometry(), nullptr);
    EXPECT_FALSE(forEngine.IsInspectionUnitActive());
    EXPECT_FALSE(world.unit->Release()) << "a second Release";
    EXPECT_TRUE(world.unit->Initialise(Section(""))) << "released: the oracles can be made again";
}

TEST(InspectionUnit, ReleaseAfterAnInitialiseThatStoppedPartWay)
{
    UnitWorld world;
    // Has to be set before Initialise. The ready queue exists afterwards and the inspection
    // control does not, so the acquisition comes between them in the order of creation. Release
    // still returns true and removes what had been made.
    world.acquisitionInitialises = false;
    ClearLogHistory();
    EXPECT_FALSE(world.unit->Initialise(Section("")));
    EXPECT_NE(LogHistory().find("Could NOT Initialise the AcquisitionControl Subsystem"),
              std::string::npos);
    EXPECT_NE(world.unit->GetReadyQueue(), nullptr);
    EXPECT_EQ(world.unit->GetInspectionControl(), nullptr);
    EXPECT_TRUE(world.unit->Release());
    EXPECT_EQ(world.unit->GetReadyQueue(), nullptr);
    EXPECT_EQ(world.unit->GetAcquisitionControl(), nullptr);
    EXPECT_FALSE(world.unit->Release());
}

TEST(InspectionUnit, SecondUnitFindsTheOraclesTaken)
{
    UnitWorld first;
    ASSERT_TRUE(first.unit->Initialise(Section("")));
    UnitWorld second;
    // The first unit is still alive and holds the oracles. The second one has no ready queue after
    // its failure, so the oracles are claimed before the queue is made.
    EXPECT_FALSE(second.unit->Initialise(Section("")));
    EXPECT_EQ(second.unit->GetReadyQueue(), nullptr);
}

} // namespace
