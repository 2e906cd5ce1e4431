// The older board code's bridges to the inspection unit.

#include "ScanFakes.h"

#include "engine/inspection/legacy/board/UnitBridges.h"

namespace scan_test
{
namespace
{

// Calls the bridges by which the older board code asks about the inspection unit and runs its
// panels, with a fake unit installed as the link. A test builds panels and fiducials on the fake's
// board, calls a bridge, and reads the effect from the answer, the shared fid_table, the runs the
// fake recorded or the planes asked of paste. A reference plane check first settles the plane, or
// stores statistics in training, and runs the panel only if that did not refuse it.
class UnitBridges : public ScanFixture
{
protected:
    FakeUnit unit;
    LinkInstallation<BoardUnitLink> unitInstalled = install_board_unit_link(unit);

    // Panel 0 of kind 1 with the given fiducials.
    void PanelWithFiducials(std::vector<Fiducial> list)
    {
        // MakePanels adds to the panels already there, so the new panel is index 0 only on a board
        // that had none.
        unit.MakePanels(1);
        unit.board.Panels[0].Fiducials = std::move(list);
    }
    // The table is read from entry 1. A test may ask for more entries than it expects filled, to
    // see that the next one is still zero.
    std::vector<std::pair<int, int>> Table(int n) const
    {
        std::vector<std::pair<int, int>> entries;
        for (int k = 1; k <= n; ++k)
            entries.emplace_back(fid_table[k].x, fid_table[k].y);
        return entries;
    }
};

TEST_F(UnitBridges, WithoutAUnitEveryBridgeAnswersItsNeutralValue)
{
    unitInstalled.Uninstall();
    EXPECT_EQ(IsInspectionUnitActive(), 0);
    EXPECT_EQ(GetLoadedBoardPanelCount(), 0);
    EXPECT_FALSE(select_inspection_unit_panel(0));
    EXPECT_EQ(LoadPanelFiducials(0), 0);
    EXPECT_FALSE(BoardLocatesFiducialsOnFirstPanel());
    // A completed run also answers 0, so this value alone does not tell that a panel was
    // inspected.
    EXPECT_EQ(RunReferencePlaneCheck(0), 0);
    InspectionUnitPrepareResults(); // nothing to prepare, nothing breaks
}

TEST_F(UnitBridges, AnUninitialisedUnitIsNotActive)
{
    unit.initialised = false;
    EXPECT_EQ(IsInspectionUnitActive(), 0);
    unit.initialised = true;
    EXPECT_EQ(IsInspectionUnitActive(), 1);
}

TEST_F(UnitBridges, PanelCountIsOneWithoutThePanelFiducialsFlag)
{
    unit.MakePanels(3);
    EXPECT_EQ(GetLoadedBoardPanelCount(), 3);
    // The three panels are still on the board; only the flag changes the answer.
    unit.board.RealLocalFiducials = false;
    EXPECT_EQ(GetLoadedBoardPanelCount(), 1);
}

TEST_F(UnitBridges, PanelFiducialsFillTheTableForwardsThenBackwards)
{
    const Fiducial a{"A", 100, 200, false};
    const Fiducial b{"B", 300, 400, false};
    PanelWithFiducials({a, b});
    EXPECT_EQ(LoadPanelFiducials(0), -1);
    EXPECT_EQ(Table(4),
              (std::vector<std::pair<int, int>>{{100, 200}, {300, 400}, {300, 400}, {100, 200}}));

    clear_board_model();
    unit.board.Panels[0].Fiducials = {a};
    LoadPanelFiducials(0);
    // One fiducial fills two entries, itself forwards and backwards. Entry 3, which held 300, 400
    // after the first load, is zero again.
    EXPECT_EQ(Table(3), (std::vector<std::pair<int, int>>{{100, 200}, {100, 200}, {0, 0}}));
}

TEST_F(UnitBridges, ThreeFiducialsSwapTheLastTwoAndAreCutToTheTable)
{
    PanelWithFiducials({{"A", 1, 1, false}, {"B", 2, 2, false}, {"C", 3, 3, false}});
    LoadPanelFiducials(0);
    // A, C, B, then the reverse from B: only four records are there.
    EXPECT_EQ(Table(5), (std::vector<std::pair<int, int>>{{1, 1}, {3, 3}, {2, 2}, {2, 2}, {0, 0}}));
}

TEST_F(UnitBridges, KindZeroPanelsMoveTheBoardFiducialsByTheirOffset)
{
    unit.board.Fiducials.push_back({"F", 10, 20, false});
    unit.board.Panels.emplace_back("0", 1000, 2000);
    // The panel holds the address of the board's own fiducial, so the fiducial must be in the list
    // before this.
    unit.board.Panels[0].FiducialRefs.push_back(&unit.board.Fiducials[0]);
    LoadPanelFiducials(0);
    // 10 + 1000 and 20 + 2000 give the one position, entered once for each direction.
    EXPECT_EQ(Table(2), (std::vector<std::pair<int, int>>{{1010, 2020}, {1010, 2020}}));
}

TEST_F(UnitBridges, OnlyPresentPanelsOfKindOneAreSelected)
{
    unit.MakePanels(2);
    unit.board.Panels[1].HasLocalFiducials = 0;
    EXPECT_TRUE(select_inspection_unit_panel(0));
    // Panel 1 exists but is of kind 0; the two indices after it, 2 and -1, lie outside the list.
    EXPECT_FALSE(select_inspection_unit_panel(1));
    EXPECT_FALSE(select_inspection_unit_panel(2));
    EXPECT_FALSE(select_inspection_unit_panel(-1));
}

TEST_F(UnitBridges, AnIndexBeyondAOnePanelBoardRunsAsPanelZero)
{
    unit.MakePanels(1);
    // Index 3 on a board of one panel is run as panel 0, so plane 0 is chosen and one run is
    // recorded.
    EXPECT_EQ(RunReferencePlaneCheck(3), 0);
    EXPECT_EQ(paste.selected, std::vector<int>{0});
    ASSERT_EQ(unit.runs.size(), 1u);

    unit.MakePanels(1); // two panels now: index 1 is its own panel, no plane chosen
    RunReferencePlaneCheck(1);
    EXPECT_EQ(paste.selected, std::vector<int>{0});
}

TEST_F(UnitBridges, ABareBoardTrainingStoresTheStatisticsInsteadOfChoosingAPlane)
{
    unit.MakePanels(1);
    paste.training = true;
    // Outside training this answer refuses the panel, so the 0 and the recorded run below show
    // that the choice was never asked for.
    paste.selectAnswer = -1; // no vendor to choose while training
    EXPECT_EQ(RunReferencePlaneCheck(0), 0);
    EXPECT_EQ(paste.statisticsStored, 1);
    EXPECT_TRUE(paste.selected.empty());
    ASSERT_EQ(unit.runs.size(), 1u);
}

TEST_F(UnitBridges, RunResultsAndRefusals)
{
    using kyv::inspection::RunOutcome;
    unit.MakePanels(1);
    // Only a completed run inspected the panel.
    for (const auto& [outcome, answer] :
         {std::pair{RunOutcome::Aborted, -1}, std::pair{RunOutcome::NotRun, -1},
          std::pair{RunOutcome::Completed, 0}})
    {
        unit.outcome = outcome;
        EXPECT_EQ(RunReferencePlaneCheck(0), answer) << static_cast<int>(outcome);
    }
    // Drops the three runs of the loop so that the count below belongs to the refused call alone.
    unit.runs.clear();
    paste.selectAnswer = -1;
    EXPECT_EQ(RunReferencePlaneCheck(0), -1);
    EXPECT_EQ(unit.runs.size(), 0u); // the refused plane ran nothing

    // No answer differs from the answer -1: only the latter refuses the panel.
    paste.selectAnswer = std::nullopt; // no planes installed: the run goes on
    EXPECT_EQ(RunReferencePlaneCheck(0), 0);

    set_pas_plan_mode(3); // no PAS plan generator can be built: the panel is refused
    EXPECT_EQ(RunReferencePlaneCheck(0), -1);
    // Mode 2 is accepted but leaves the generator mode off, as the getter shows.
    set_pas_plan_mode(2);
    EXPECT_FALSE(get_pas_plan_mode());
}

TEST_F(UnitBridges, SwappingNeedsBothIndicesInsideTheList)
{
    std::vector<Fiducial> list{{"A", 1, 1, false}, {"B", 2, 2, true}};
    // Index 2 is one past the end of two entries; the refusal leaves the list unchanged.
    EXPECT_FALSE(SwapPanelFiducials(list, 0, 2));
    EXPECT_EQ(list[0].Name, "A");
    EXPECT_TRUE(SwapPanelFiducials(list, 0, 1));
    EXPECT_EQ(list[0].Name, "B");
    // The flag came along with the name, so whole records change places.
    EXPECT_TRUE(list[0].Flag);
    std::vector<Fiducial> empty;
    // Even swapping an entry with itself needs that entry to exist.
    EXPECT_FALSE(SwapPanelFiducials(empty, 0, 0));
}

TEST_F(UnitBridges, FirstPanelFlagAndPanelTransform)
{
    EXPECT_FALSE(BoardLocatesFiducialsOnFirstPanel());
    unit.board.PanelNumbered = true;
    EXPECT_TRUE(BoardLocatesFiducialsOnFirstPanel());

    unit.MakePanels(2);
    unit.board.Panels[1].Geometry.x_offset = 123;
    SetLegacyPanelTransform(1);
    // Starts at zero, so the 123 below must come from the panel selected by the call before.
    panel_transform current{};
    get_panel_transform(&current);
    EXPECT_EQ(current.x_offset, 123);
    SetLegacyPanelTransform(7); // no such panel: nothing changes
    get_panel_transform(&current);
    EXPECT_EQ(current.x_offset, 123);
}

} // namespace
} // namespace scan_test
