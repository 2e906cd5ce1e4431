// The default board: the older model's view file goes to the active unit
// from cad\.

#include "BoardRunWorld.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/inspection/unit/engineunit/DefaultBoard.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

using namespace boardrun;

TEST(DefaultBoard, TheActiveUnitLoadsTheViewFilesBoardFromCad)
{
    kyv::testing::TempDrives drives;
    BoardWorld world([] { return std::make_unique<PasteAcquisition>(); });
    ASSERT_TRUE(world.unit->Initialise(UnitSection(
        "<InspectionPlanGenerator><ScanSpeed>100</ScanSpeed></InspectionPlanGenerator>")));
    ASSERT_TRUE(world.LoadTwoPanelBoard());
    // One panel with the two-panel board's first location.
    kyv::testing::TempDrives::WriteFile(kyv::paths::ToNative("c:\\zqx\\cad\\single.plx"),
                                        "l 100 200 1\nL 900 200 1\n"
                                        "d 1000 2000 1:r1 pa_test 0 PN1 mca-1 1:r1 S1\n");
    world.pump.messages.clear();

    set_view_file_name("single.plx");
    LoadDefaultBoard();
    ASSERT_NE(world.unit->GetBoardInfo(), nullptr);
    EXPECT_EQ(world.unit->GetBoardInfo()->Panels.size(), 1u);
    // A board replaced in the unit is announced.
    EXPECT_EQ(std::count_if(world.pump.messages.begin(), world.pump.messages.end(),
                            [](const std::string& m)
                            { return m.find("BoardLoaded") != std::string::npos; }),
              1);
}

} // namespace
