// A two-panel board with fiducials not needed goes through the board entry
// to the engine's inspection unit: each panel is made current and planned by
// the product generator over its own locations, acquired (a nominal deposit
// per planned location) and inspected, and the board ends with its finished
// events.

#include "BoardRunWorld.h"

#include "engine/frame/log/LogState.h"

#include <gtest/gtest.h>

namespace
{

using namespace boardrun;

TEST(BoardRun, ATwoPanelBoardReachesTheUnitPanelByPanel)
{
    PasteAcquisition* acquisition = nullptr; // owned by the unit
    std::unique_ptr<BoardWorld> made;
    made = std::make_unique<BoardWorld>(
        [&]
        {
            auto control = std::make_unique<PasteAcquisition>();
            control->world = &made->inspector;
            acquisition = control.get();
            return control;
        });
    BoardWorld& world = *made;
    ASSERT_TRUE(world.unit->Initialise(UnitSection(
        "<InspectionPlanGenerator><ScanSpeed>100</ScanSpeed></InspectionPlanGenerator>")));
    ASSERT_TRUE(world.LoadTwoPanelBoard());
    BoardEntryLinks links;

    ClearLogHistory();
    EXPECT_EQ(insp_pcb_immediate(), 0);
    // Each panel is made current, planned by the product generator and run.
    const std::string log = inspectortest::LogHistory();
    EXPECT_EQ(CountInText(log, "Generating InspectionPlan"), 2) << log;
    EXPECT_EQ(world.unit->GetBoardInfo()->CurrentPanelName, "1");
    ASSERT_GE(links.results.events.size(), 2u);
    EXPECT_EQ(std::vector<int>(links.results.events.end() - 2, links.results.events.end()),
              (std::vector<int>{16, 32}));
    EXPECT_EQ(links.results.drawn, 1);
    EXPECT_EQ(get_abort_state(), 0);
    EXPECT_EQ(acquisition->acquires, 2) << log;
    // Each panel's run plans and commits its own panel's location: every
    // location once.
    EXPECT_EQ(world.CommittedNames(), (std::vector<std::string>{"1:r1", "2:r1"})) << log;
}

} // namespace
