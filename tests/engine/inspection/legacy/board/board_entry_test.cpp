// The board entry: privilege, barcode checks, two-sided boards, the retry on
// too many bad panels, the saved-image countdown, times and texts.

#include "ScanFakes.h"

#include "engine/inspection/legacy/board/BoardEntry.h"
#include "engine/inspection/legacy/board/ViewScan.h"

#include "engine/frame/control/Control.h"
#include "engine/frame/legacy/config/DataFileNames.h"
#include "platform/time/Clock.h"

#include <chrono>
#include <thread>

namespace scan_test
{
namespace
{

using std::chrono::seconds;

// One view is enough for these tests: road.processed holds {0} after a board was scanned once and
// stays empty when it was refused earlier.
class BoardEntry : public ScanFixture
{
protected:
    BoardEntry() { MakeViews(1); }
};

// The return value is 0 in both cases, so the fakes' records are what tells a skipped scan from a
// real one. The dump count rises by one on each call.
TEST_F(BoardEntry, AnOperatorWithoutPrivilegeScansNothingButTheGemDumpRuns)
{
    set_privilege(1);
    EXPECT_EQ(insp_pcb_immediate(), 0);
    EXPECT_EQ(fids.located, 0);
    EXPECT_TRUE(road.processed.empty());
    EXPECT_EQ(results.gemDumps, 1);

    set_privilege(2);
    EXPECT_EQ(insp_pcb_immediate(), 0);
    EXPECT_EQ(road.processed, std::vector<int>{0});
    EXPECT_EQ(results.gemDumps, 2);
}

TEST_F(BoardEntry, ThePlaceholderBarcodeFailsAndTheActionsRefuseTheBoard)
{
    results.barcode = "BarCode0001";
    // A non-zero answer to event 2, the one raised for the failed barcode, makes the entry refuse
    // the board with -1. Event 512 comes before it, when the barcode is read.
    results.answers[2] = 1;
    EXPECT_EQ(inspect_board_with_fiducials(), -1);
    EXPECT_EQ(results.events, (std::vector<int>{512, 2}));
    EXPECT_EQ(results.marked, 1);
    EXPECT_EQ(get_bad_barcode_flag(), 1);
    EXPECT_TRUE(road.processed.empty());

    results.events.clear();
    results.barcode = "PCB-17";
    EXPECT_EQ(inspect_board_with_fiducials(), 0);
    ASSERT_GE(results.events.size(), 3u);
    EXPECT_EQ(results.events[1], 1); // BarcodePass
    EXPECT_EQ(results.events[2], 4); // InspectionStarted
    EXPECT_EQ(get_bad_barcode_flag(), 0);
}

TEST_F(BoardEntry, AnAbortingBarcodeReadEventRefusesBeforeTheBarcodeEvent)
{
    // The answer to 512 is looked at before the barcode is judged, so event 2 or 1 must not
    // follow.
    results.answers[512] = 1;
    EXPECT_EQ(inspect_board_with_fiducials(), -1);
    EXPECT_EQ(results.events, std::vector<int>{512});
}

// Follows one board through its two sides. The first run scans the top, loads the other side's
// file (1) and remembers the barcode. A different barcode is then refused without changing the
// side, so the right board can still be fed, and the matching one is scanned and brings the top
// side's file (0) back.
TEST_F(BoardEntry, TheBottomSideMustCarryTheTopSidesBarcode)
{
    cadPair.fixedSequence = true;
    results.barcode = "TOP-1";
    EXPECT_EQ(inspect_board_with_fiducials(), 0);
    EXPECT_EQ(get_topside(), 0);
    EXPECT_EQ(cadPair.loads, std::vector<int>{1});

    results.barcode = "OTHER-2";
    EXPECT_EQ(inspect_board_with_fiducials(), -1);
    EXPECT_EQ(get_topside(), 0);
    EXPECT_EQ(ErrorsLog(), "!B Bottomside of TOP-1 Not Inspected\n");
    EXPECT_EQ(road.processed.size(), 1u);

    results.barcode = "TOP-1";
    EXPECT_EQ(inspect_board_with_fiducials(), 0);
    EXPECT_EQ(get_topside(), 1);
    EXPECT_EQ(cadPair.loads, (std::vector<int>{1, 0}));
}

TEST_F(BoardEntry, AFiducialFailureOfAFixedPairReloadsTheSideAndTogglesIt)
{
    cadPair.fixedSequence = true;
    // A location of -1.0 makes the fake report that the fiducials were not found.
    fids.locations = {-1.0};
    EXPECT_EQ(inspect_board_with_fiducials(), -1);
    // The side is loaded twice, 1 and then 0, so the pair ends on the top side again.
    EXPECT_EQ(cadPair.loads, (std::vector<int>{1, 0}));
    EXPECT_EQ(get_topside(), 1);
    EXPECT_NE(ErrorsLog().find("Fiducial Failure:  Remove Board and feed the correct Side"),
              std::string::npos);
}

TEST_F(BoardEntry, AFiducialFailureWithoutFileSwitchingMovesToFiducialOne)
{
    fids.locations = {-1.0};
    // The failure is not passed on as an error code: the return value is 0 as for a scanned board,
    // and the empty processed list shows the difference.
    EXPECT_EQ(inspect_board_with_fiducials(), 0);
    EXPECT_EQ(fids.gotos, std::vector<int>{1});
    EXPECT_TRUE(road.processed.empty());
    EXPECT_EQ(results.drawn, 0); // no end of board, no results
}

TEST_F(BoardEntry, WithFiducialsNotNeededTheOlderLocationLetsTheBoardGoOn)
{
    fidsInstalled.Uninstall(); // the fiducial location of the scan context
    scan_context().fiducials.settings.fiducialsNeeded = 0;
    EXPECT_EQ(insp_pcb_immediate(), 0);
    EXPECT_EQ(road.processed, std::vector<int>{0});

    // Without the camera's search the marks score nothing: the operator's
    // question goes unanswered without a control object, and the board is
    // left by the wait outcome with the scan context given back.
    scan_context().fiducials.settings.fiducialsNeeded = 1;
    road.processed.clear();
    EXPECT_THROW(insp_pcb_immediate(), CControl::WaitOutcome);
    EXPECT_TRUE(road.processed.empty());
    bool free = false;
    // Asked from a second thread, because a context still held by this one would look fine from
    // here. The join makes the result readable without a race.
    std::thread([&] { free = scan_context().OnScanThread(); }).join();
    EXPECT_TRUE(free);
}

TEST_F(BoardEntry, TooManyBadPanelsRetriesOnceWithTheOtherFile)
{
    // Four known bad panels against a threshold of 2 fail the board with -3. The fiducials are
    // located twice, before and after the other file is loaded, which shows there is one retry and
    // no more.
    clear_mode_known_panels();
    for (int i = 0; i < 4; ++i)
        known_bad_panel_table()[i] = 1;
    set_max_bad_panels(4);
    set_bad_panels_threshold(2);

    EXPECT_EQ(inspect_board_with_fiducials(), -3);
    EXPECT_EQ(fids.located, 2);
    EXPECT_EQ(cadPair.loads, std::vector<int>{-1});
    EXPECT_TRUE(road.processed.empty());

    cadPair.otherFileLoads = 0; // no other file: no retry
    fids.located = 0;
    EXPECT_EQ(inspect_board_with_fiducials(), -3);
    EXPECT_EQ(fids.located, 1);
}

TEST_F(BoardEntry, TheSavedImageCountdownCoversOneBoard)
{
    // Sampled from inside the scan, since the flag is already back at 0 when the call returns. The
    // two boards give 1 and then 0.
    std::vector<int> seen;
    road.onProcess = [&] { seen.push_back(get_want_total_save()); };
    set_image_total_save_count(1);
    inspect_board_with_fiducials();
    EXPECT_EQ(get_want_total_save(), 0);
    inspect_board_with_fiducials();
    EXPECT_EQ(seen, (std::vector<int>{1, 0}));
}

// The refusal comes before the fiducials are located. The flag stays as set until the next board
// is entered without a request, which clears it.
TEST_F(BoardEntry, APassThroughRequestRefusesTheBoardAndNeverFailsDownstream)
{
    request_pass_through(1);
    EXPECT_EQ(inspect_board_with_fiducials(), -1);
    EXPECT_EQ(get_never_fail_downstream(), 1);
    EXPECT_EQ(fids.located, 0);
    request_pass_through(0);
    inspect_board_with_fiducials();
    EXPECT_EQ(get_never_fail_downstream(), 0);
}

// The first reading that isn't 0 is kept: 30 seconds after the start gives 30, and so does asking
// again at 50. The new start at 1000050 makes the later reading 950, which is given up for the
// stored 30.
TEST_F(BoardEntry, TheCycleTimeIsCachedAndALongCycleGivesThePreviousOne)
{
    kyv::timing::TestClock clock{0.0};
    // Puts the test clock in place for this scope. It is declared after the clock and so goes
    // first.
    kyv::timing::ScopedClock scoped{clock};
    clock.SetWallTime(kyv::timing::WallTime{seconds(1'000'000)});
    set_inspection_time();
    EXPECT_EQ(board_cycle_time(), 0); // at once; 0 is not cached
    clock.SetWallTime(kyv::timing::WallTime{seconds(1'000'030)});
    EXPECT_EQ(board_cycle_time(), 30);
    clock.SetWallTime(kyv::timing::WallTime{seconds(1'000'050)});
    EXPECT_EQ(board_cycle_time(), 30);

    set_inspection_time();
    clock.SetWallTime(kyv::timing::WallTime{seconds(1'001'000)});
    EXPECT_EQ(board_cycle_time(), 30); // 950 s: the previous cycle
}

TEST_F(BoardEntry, DateTimeTextKinds)
{
    // Kind 0 is asked before a board text is set and gives a fixed date. The other kinds cut up
    // the stored text: 1 joins date and time with an underscore, 2 is the time, 3 the date, and
    // the unknown kind 9 returns it whole.
    EXPECT_EQ(get_board_date_time_text(0), "31-Dec-1999 23:59:59");
    scan_context().entry.boardDateTimeText = "05-Mar-2009 07:08:09";
    EXPECT_EQ(get_board_date_time_text(1), "05-Mar-2009_07:08:09");
    EXPECT_EQ(get_board_date_time_text(2), "07:08:09");
    EXPECT_EQ(get_board_date_time_text(3), "05-Mar-2009");
    EXPECT_EQ(get_board_date_time_text(9), "05-Mar-2009 07:08:09");
    const std::string first = get_board_date_time_text(2);
    get_board_date_time_text(3);
    EXPECT_EQ(first, "07:08:09"); // a copy, not a shared buffer
}

TEST_F(BoardEntry, TheScaleFileNameLeavesTheBoardsViewFileWhole)
{
    set_view_file_name("board1.vew");
    set_scale_index(2);
    set_scale_name("pc");
    select_board_scale_file();
    // The name is put together from the view file without its extension (board1), the index 2, an
    // @ and the scale name.
    EXPECT_STREQ(scale_file(), "data\\scaleboard12@pc.wqn");
    EXPECT_STREQ(get_view_file_name(), "board1.vew");
}

} // namespace
} // namespace scan_test
