// The view scan on both paths: the older view loop (with a view road that
// records) and the inspection unit's panel loop.

#include "ScanFakes.h"

#include "engine/inspection/legacy/board/UnitBridges.h"
#include "engine/inspection/legacy/board/ViewScan.h"

#include "engine/board/links/ResultsLink.h"
#include "engine/frame/control/Control.h"
#include "engine/frame/control/TransmitQueue.h"

#include <memory>

namespace scan_test
{
namespace
{

using Positions = std::vector<std::pair<int, int>>;

class ViewScan : public ScanFixture
{
protected:
    // The claim is a local, so it is held until the scan has returned.
    double Scan()
    {
        ScanThreadClaim claim(scan_context());
        return new_scan_views(5);
    }
};

TEST_F(ViewScan, ABoardWhoseViewsAllLieInBadPanelsEndsAtOnce)
{
    MakeViews(3);
    road.table.clear(); // only the end marker
    EXPECT_EQ(Scan(), 0.0);
    EXPECT_TRUE(road.processed.empty());
    EXPECT_EQ(results.drawn, 1);
    EXPECT_EQ(road.skipFiles, 1);
    EXPECT_EQ(results.events, (std::vector<int>{16, 32}));
}

TEST_F(ViewScan, TheBadPanelThresholdIsReachedAtItsValue)
{
    MakeViews(2);
    clear_mode_known_panels();
    set_max_bad_panels(10);
    set_bad_panels_threshold(3);
    // Two marks stay below the threshold of 3, so both views are still processed; the third mark
    // further down reaches it and the board is refused.
    known_bad_panel_table()[1] = known_bad_panel_table()[4] = 1;
    EXPECT_EQ(Scan(), 0.0);
    EXPECT_EQ(road.processed.size(), 2u);

    known_bad_panel_table()[7] = 1;
    EXPECT_EQ(Scan(), -3.0);
    // The road's record is not cleared between the scans, so the 2 are those of the first one.
    EXPECT_EQ(road.processed.size(), 2u); // no view of the refused board
}

TEST_F(ViewScan, EachViewIsProcessedWhereTheTableStandsAndTheLastMoveStays)
{
    MakeViews(2);
    EXPECT_EQ(Scan(), 0.0);
    EXPECT_EQ(road.processed, (std::vector<int>{0, 1}));
    EXPECT_EQ(road.tableAtProcess, (Positions{{1000, 500}, {2000, 500}}));
    int x = 0;
    int y = 0;
    get_xytable_position(&x, &y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(2000, 500));
    EXPECT_EQ(scan_context().scan.viewsInspected, 2);
    EXPECT_EQ(scan_context().scan.inInspect, 0);
}

TEST_F(ViewScan, AStopRequestIsSeenAtTheNextViewsFirstPoll)
{
    // The stop event the scan polls belongs to this object, so it has to be initialised before the
    // scan begins.
    CControl control(std::make_unique<CTransmitQueue>(), 4);
    ASSERT_TRUE(control.Initialise());
    MakeViews(3);
    road.onProcess = [&]
    {
        // The event is set while the first view is being processed. That view is finished, and the
        // scan stops before it processes the second.
        if (road.processed.size() == 1)
            control.StopAsynchEvent().Set();
    };
    EXPECT_EQ(Scan(), -1.0);
    EXPECT_EQ(road.processed, std::vector<int>{0});
    EXPECT_EQ(scan_context().scan.quitRr.load(), 1);
    EXPECT_EQ(scan_context().scan.exitCount, 1);
    EXPECT_EQ(results.drawn, 1); // the views done so far are still written
}

TEST_F(ViewScan, AFailedPanelFiducialViewEndsTheLoopButNotTheBoard)
{
    MakeViews(3);
    // One answer for each view in turn: the first succeeds and the second fails, so the third is
    // never processed.
    road.answers = {1000.0, -1.0};
    EXPECT_EQ(Scan(), 0.0);
    EXPECT_EQ(road.processed, (std::vector<int>{0, 1}));
    EXPECT_EQ(results.drawn, 1);
}

TEST_F(ViewScan, TheFailureLimitEndsTheLoop)
{
    MakeViews(3);
    // Set before the scan starts, yet one view is processed: the limit is looked at after a view,
    // not before it.
    results.tooMany = true;
    EXPECT_EQ(Scan(), 0.0);
    EXPECT_EQ(road.processed, std::vector<int>{0});
    EXPECT_EQ(results.drawn, 1);
}

TEST_F(ViewScan, ABoardWithoutViewsIsRefused)
{
    // No views at all is a refusal with nothing written, unlike a board whose views were all left
    // out, which ends with 0 and draws its results.
    MakeViews(0);
    EXPECT_EQ(Scan(), -1.0);
    EXPECT_EQ(results.drawn, 0);
}

TEST_F(ViewScan, WithoutTheViewRoadTheOlderPathRefusesTheBoard)
{
    MakeViews(2);
    roadInstalled.Uninstall();
    EXPECT_EQ(Scan(), -1.0);
    EXPECT_EQ(results.drawn, 0);
}

TEST_F(ViewScan, AnEmergencyStopWritesNoResultsAndStaysAway)
{
    MakeViews(1);
    // Claimed here because the test calls the abort and the end of the moves itself instead of
    // going through Scan.
    ScanThreadClaim claim(scan_context());
    EXPECT_EQ(emergency_abort(), 1);
    // An emergency stop leaves state 2; a stop during a panel's run leaves 1.
    EXPECT_EQ(get_abort_state(), 2);
    EXPECT_EQ(fids.gotos, std::vector<int>{1});
    EXPECT_EQ(end_moves(0), 0);
    EXPECT_EQ(results.drawn, 0);
    EXPECT_EQ(fids.firstFiducialMoves, 0);
    EXPECT_EQ(results.events, (std::vector<int>{16, 32})); // the events still go
}

TEST_F(ViewScan, FinishedEventsReportTheBoardsVerdict)
{
    // With bad panels the second event is 64, where a board without any sends 32; the first is 16
    // in both cases.
    results.bad = 2;
    SendInspectionFinishedEvents();
    EXPECT_EQ(results.events, (std::vector<int>{16, 64}));
}

TEST_F(ViewScan, AcquisitionTimingKeepsItsRanges)
{
    // A negative first value is raised to 0.
    EXPECT_EQ(set_acquisition_timing(-5, 0, 1000), 0);
    EXPECT_EQ(set_acquisition_timing(42, 999, 1), 42);
    EXPECT_EQ(set_acquisition_timing(100, 5, 5), 42); // ignored above 99
    // The refused call changed none of the three values: its 5 and 5 did not replace 999 and 1.
    EXPECT_EQ(scan_context().scan.asynchAcquire, 999);
    EXPECT_EQ(scan_context().scan.multiTimeDelay, 1);
}

class UnitPath : public ScanFixture
{
protected:
    UnitPath() { MakeViews(1); }
    double Scan()
    {
        ScanThreadClaim claim(scan_context());
        return new_scan_views(5);
    }
    FakeUnit unit;
    // While this link is installed Scan takes the panel loop. It is declared after the unit so
    // that it is removed before the unit is destroyed.
    LinkInstallation<BoardUnitLink> unitInstalled = install_board_unit_link(unit);
};

TEST_F(UnitPath, WithTheModeOffAndEveryPanelBadNothingIsInspected)
{
    unit.MakePanels(2);
    // With the mode off, this one mark at entry 0 is enough to keep both panels from running.
    known_bad_panel_table()[0] = 1;
    EXPECT_EQ(Scan(), 0.0);
    EXPECT_TRUE(unit.runs.empty());
    EXPECT_TRUE(road.processed.empty());
    EXPECT_EQ(results.drawn, 1);
}

TEST_F(UnitPath, KnownBadPanelsAreSkippedAndEachGoodPanelLocatesItsFiducials)
{
    unit.MakePanels(3);
    // Each panel gets its own x (100, 200, 300), so the table's content tells whose fiducials were
    // loaded last.
    for (int i = 0; i < 3; ++i)
        unit.board.Panels[static_cast<size_t>(i)].Fiducials = {{"F", 100 * (i + 1), 7, false}};
    set_known_bad_panels_mode(1);
    clear_mode_known_panels(); // the table is kept as it is
    known_bad_panel_table()[1] = 1;
    EXPECT_EQ(Scan(), 0.0);
    EXPECT_EQ(unit.runs.size(), 2u);
    EXPECT_EQ(fids.located, 1); // panel 2 only: panel 0 was located by the entry
    EXPECT_EQ(fids.gotos, std::vector<int>{1});
    EXPECT_EQ(unit.prepared, 3);
    EXPECT_EQ(fid_table[1].x, 100); // panel 0's fiducials back at the end
    EXPECT_EQ(results.drawn, 1);
}

// A board whose placement file numbers its panels from 1: the table entry of
// the unit's panel i is panel number i + 1, as the board object marks it.
struct PanelsFromOne : ResultsLink
{
    std::optional<int> MinPanel() override { return 1; }
};

TEST_F(UnitPath, TheKnownBadTableIsReadByPanelNumber)
{
    struct Case
    {
        int badPanel;
        std::vector<int> runs;
        int located;
    };
    // Entry n stands for the unit's index n - 1. Mark 2 leaves index 0, which needs no locating in
    // the loop; mark 1 leaves index 1, which is located once.
    const Case cases[] = {
        {2, {0}, 0},    // the second panel: neither inspected nor located
        {1, {1}, 1},    // the first panel
        {0, {0, 1}, 1}, // no panel 0 on this board: both inspected
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.badPanel);
        // The cases share the fixture, so each starts with a cleared context, its own fake unit
        // and a zeroed count; otherwise marks and counts of the case before would add up.
        scan_context().Reset();
        FakeUnit board;
        LinkInstallation<BoardUnitLink> boardInstalled = install_board_unit_link(board);
        PanelsFromOne numbering;
        LinkInstallation<ResultsLink> numberingInstalled = install_results_link(numbering);
        fids.located = 0;
        board.MakePanels(2);
        set_known_bad_panels_mode(1);
        clear_mode_known_panels(); // the table is kept as it is
        known_bad_panel_table()[c.badPanel] = 1;
        EXPECT_EQ(Scan(), 0.0);
        EXPECT_EQ(board.runs, c.runs);
        EXPECT_EQ(fids.located, c.located);
    }
}

TEST_F(UnitPath, WithoutTheBoardsOwnCheckTheKnownBadTableIsCleared)
{
    unit.MakePanels(2);
    set_known_bad_panels_mode(1);
    // Unlike the tests above, this one does not call clear_mode_known_panels, so the scan wipes
    // the mark and both panels run.
    known_bad_panel_table()[1] = 1;
    EXPECT_EQ(Scan(), 0.0);
    EXPECT_EQ(unit.runs.size(), 2u);
}

TEST_F(UnitPath, APanelWhoseFiducialsAreNotFoundEndsTheBoardAtOnce)
{
    unit.MakePanels(2);
    set_known_bad_panels_mode(1);
    // Panel 0 runs without being located in the loop, so this answer meets panel 1: one run is
    // recorded, then the board ends. The view loop, by contrast, still writes its results after a
    // failed fiducial view.
    fids.locations = {-1.0};
    EXPECT_EQ(Scan(), -1.0);
    EXPECT_EQ(unit.runs.size(), 1u);
    EXPECT_EQ(results.drawn, 0);
}

TEST_F(UnitPath, AStopDuringAPanelAbortsTheBoardWithoutResults)
{
    unit.MakePanels(2);
    set_known_bad_panels_mode(1);
    // The stop arrives while the first panel is running, and the fake then reports that run as
    // aborted; the second panel is not started.
    unit.onRun = [] { scan_context().scan.quitRr = 1; };
    unit.outcome = kyv::inspection::RunOutcome::Aborted;
    EXPECT_EQ(Scan(), -1.0);
    EXPECT_EQ(unit.runs.size(), 1u);
    EXPECT_EQ(get_abort_state(), 1);
    EXPECT_EQ(results.drawn, 0);
}

TEST_F(UnitPath, ForcedHomeHomesAfterThe51stPanel)
{
    unit.MakePanels(52);
    set_known_bad_panels_mode(1);
    set_forced_home(true);
    unit.board.PanelNumbered = true; // fiducials on the first panel only
    std::vector<int> counters;
    // Sampled as each panel runs, before that panel is counted. The 51st panel sees 50, homing
    // sets the counter back to 0, and the 52nd sees 0 and leaves it at 1.
    unit.onRun = [&] { counters.push_back(scan_context().panels.forcedHomeCounter); };
    Scan();
    ASSERT_EQ(counters.size(), 52u);
    EXPECT_EQ(counters[50], 50); // the 51st panel runs at 50 and homes after it
    EXPECT_EQ(counters[51], 0);
    EXPECT_EQ(scan_context().panels.forcedHomeCounter, 1);
}

} // namespace
} // namespace scan_test
