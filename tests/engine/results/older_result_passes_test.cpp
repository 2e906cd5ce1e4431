// The older results module's passes and rules over a board's records, each
// a table or a small fixture: child-pad suffixes, the bad-panel exclusion,
// sticky barcodes, offsets in microns, the laser recheck, the offset
// rotation, false fails by index, the marker log, the count mask and the
// recurring-error check; the turn decision of a part's free-floating
// polarity boxes.

#include "engine/board/BoardElements.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/barcode/SubstituteBarcodes.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/frame/startup/ProcessObjects.h"
#include "engine/results/ResultsStore.h"
#include "engine/results/legacy/StoreEntries.h"
#include "engine/results/legacy/barcodes/BoardBarcodes.h"
#include "engine/results/legacy/barcodes/PanelTallies.h"
#include "engine/results/legacy/compressed/SplitOffsets.h"
#include "engine/results/legacy/files/ResultLines.h"
#include "engine/results/legacy/locations/BoardStatistics.h"
#include "engine/results/legacy/locations/LocationPasses.h"
#include "engine/results/legacy/locations/SplitComponents.h"
#include "engine/results/legacy/module/RecordFields.h"
#include "engine/results/legacy/module/ResultsModule.h"
#include "engine/results/legacy/verdict/BoardLimits.h"
#include "engine/results/legacy/verdict/FalseFailList.h"
#include "engine/results/legacy/verdict/FalseFails.h"
#include "engine/results/links/LaserCheckLink.h"
#include "engine/results/links/OlderInspectionLink.h"
#include "support/installation/SiteProgramStubs.h"
#include "support/installation/TempDrives.h"
#include "support/installation/WorkingFolder.h"
#include "support/scans/FixedScales.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{

namespace col = OlderColumn;
namespace fs = std::filesystem;
using kyv::results::IntOf;
using kyv::results::ResultsModuleState;
using kyv::results::SetInt;
using kyv::testing::TempDrives;

class OlderResultPasses : public ::testing::Test
{
protected:
    // The configuration, the module and the store are global, so each is put back to its start
    // before a test. The store must be set before it can be initialised.
    OlderResultPasses()
    {
        reset_older_config();
        older_results_module().Reset();
        SetResultsStore(MakeDevicePtr(new ResultsStore, DeleteDevice<ResultsStore>));
        init_results_store(*TheResultsStore(), 32);
    }
    ~OlderResultPasses() override
    {
        // One test raises the global panel count to 2, and setting it back here keeps the next
        // test on a single panel.
        panel_count = 1;
        SetResultsStore({});
        older_results_module().Reset();
        reset_older_config();
    }
    // A record of a location named `name`; committed unless asked otherwise.
    // A whole location's record names it as its own parent.
    void Add(const std::string& name, int errors, int x = 0, bool commit = true, bool whole = false)
    {
        // The record stores only a pointer to this location. The deque keeps earlier elements
        // where they are when it grows, so those pointers hold for later calls too; a vector could
        // move its elements.
        Location& location = locations_.emplace_back();
        location.name = name;
        location.DeviceType = "r0603";
        ResultRecord r(ResultRecord::kIntegers, ResultRecord::kFlags, ResultRecord::kReals,
                       ResultRecord::kStrings);
        r.location = &location;
        SetInt(r, col::Presence, 1000);
        SetInt(r, col::Errors, errors);
        SetInt(r, col::Counted, 1);
        SetInt(r, col::TopOffset, x);
        // Only a whole location gets its own name as text 0. The other records leave that text
        // unset.
        if (whole)
            kyv::results::SetText(r, 0, name);
        TheResultsStore()->AddRecord(r);
        if (commit)
            TheResultsStore()->Commit();
    }
    static int Committed(int index, int column)
    {
        // An index outside the committed records gives -1, so a missing record cannot be taken for
        // a column holding 0.
        ResultRecord r;
        return TheResultsStore()->CommittedRecord(index, r) ? IntOf(r, column) : -1;
    }
    fs::path Installed(const std::string& path) const { return drives_.DriveC() / "zqx" / path; }

    TempDrives drives_;
    // The recurring-error check writes its program's output to its working
    // folder.
    kyv::testing::WorkingFolder working_{drives_.DriveC() / "zqx"};
    std::deque<Location> locations_;
    // This and the working folder take their paths from drives_, so drives_ must stay declared
    // above them: members are built in the order of their declaration.
    kyv::testing::SiteProgramStubs stubs_{drives_.Root() / "bin"};
};

TEST(OlderSplitComponents, AChildPadsSuffixNamesTheEdgeSlotsItFeeds)
{
    const struct
    {
        const char* name;
        int slots;
    } cases[] = {
        {"U1_nw", 0x1},  {"U1_n1", 0x3},  {"U1_n*", 0x3},  {"U1_ne", 0x2}, {"U1_s2", 0xC},
        {"U1_en", 0x10}, {"U1_ws", 0x80}, {"U1_w*", 0xC0}, {"U1_g1", 0},   {"U1_r2", 0},
        {"U1_f1", -1},   {"U1_nf", -1},   {"U1_x1", -1},   {"U1_nq", -1},  {"U1", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kyv::results::ChildSuffixSlots(c.name), c.slots) << c.name;
}

TEST_F(OlderResultPasses, APanelAtOrOverTheBadShareIsLeftOutOfTheCount)
{
    panel_count = 2;
    // A threshold of 50 lies between the two shares: one in four is 25 percent and three in four
    // is 75.
    set_bad_panel_threshold(50);
    // Panel 1: one failure in four, forgiven. Panel 2: three in four, left out.
    const int panelOne[] = {0x4, 0, 0, 0};
    const int panelTwo[] = {0x4, 0x8, 0x2, 0};
    for (int errors : panelOne)
    {
        // The location is both stored and tallied for its panel, because the share comes from the
        // tallies while the leaving out is done on the committed records.
        Add("1:R", errors);
        count_panel_location("1:R", errors != 0);
    }
    for (int errors : panelTwo)
    {
        Add("2:R", errors);
        count_panel_location("2:R", errors != 0);
    }
    // The module's own failure count is set by hand to match the records, one from the first panel
    // and three from the second.
    older_results_module().With([](ResultsModuleState& s) { s.verdict.failures = 4; });

    EXPECT_EQ(exclude_bad_panel_results(), 1);
    // Records 0 to 3 belong to panel 1 and stay counted; 4 to 7 belong to panel 2 and lose their
    // mark, including the last one, which did not fail.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Committed(i, col::Counted), i < 4 ? 1 : 0) << i;
}

TEST_F(OlderResultPasses, AStickyBarcodeStandsInForFailedReads)
{
    CGlobalInfo info;
    theGlobalInfo.store(&info);
    // This is declared after `info` and so is destroyed first, also when a check leaves the test
    // early. The global pointer is cleared before the object it points to goes.
    struct Detach
    {
        ~Detach() { theGlobalInfo.store(nullptr); }
    } detach;
    info.SetBarcode(std::make_unique<CFileBarcode>("c:\\reader\\barcode.txt"));
    const fs::path readerFile = drives_.DriveC() / "reader" / "barcode.txt";

    // The sticky value is how many failed reads in a row the last good barcode may stand in for.
    // With 1, the first failure after X1 gives X1 and the second gives "BarCode"; the good read of
    // X2 starts the allowance again. With 0, the first failure already gives "BarCode".
    const struct
    {
        int sticky;
        std::vector<const char*> reads; // nullptr: a failed read
        std::vector<const char*> placed;
    } cases[] = {
        {1, {"X1", nullptr, nullptr, "X2", nullptr}, {"X1", "X1", "BarCode", "X2", "X2"}},
        {3, {"X1", nullptr, nullptr}, {"X1", "X1", "X1"}},
        {0, {"X1", nullptr}, {"X1", "BarCode"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.sticky);
        // The reset drops the last good barcode and the failures counted so far, which would
        // otherwise carry over into the next case.
        older_results_module().Reset();
        older_config().stickyBarcode = c.sticky;
        for (std::size_t i = 0; i < c.reads.size(); ++i)
        {
            // A failed read is made by writing nothing. The text written for an earlier board does
            // not serve a second time.
            if (c.reads[i] != nullptr)
                TempDrives::WriteFile(readerFile, std::string("BC,") + c.reads[i] + "\n");
            place_barcode_data();
            EXPECT_EQ(get_current_barcode(), c.placed[i]) << "board " << i;
        }
    }
}

// A reader whose history holds A, B, C, newest first.
class HistoryReader : public CBaseBarcode
{
public:
    HistoryReader() : CBaseBarcode(BarcodeReaderSettings{}) {}
    bool Initialise(int, int, int, int, int, const std::string&, std::string&) override
    {
        return true;
    }
    bool Release() override { return true; }
    // The current good barcode agrees with the newest history entry, so both ways of asking this
    // reader name the same board.
    bool GetGoodBarcode(int, int, std::string& barcode) override
    {
        barcode = "A";
        return true;
    }
    bool GetBarcode(int, int position, std::string& barcode, bool) override
    {
        const char* history[] = {"A", "B", "C"};
        // The history ends after three entries, and asking beyond them is refused instead of
        // giving an empty barcode.
        if (position < 0 || position > 2)
            return false;
        barcode = history[position];
        return true;
    }
};

TEST_F(OlderResultPasses, ThreeBarcodesLoadedInReverseGiveThePanelsCBA)
{
    CGlobalInfo info;
    theGlobalInfo.store(&info);
    struct Detach
    {
        ~Detach() { theGlobalInfo.store(nullptr); }
    } detach;
    info.SetBarcode(std::make_unique<HistoryReader>());
    const struct
    {
        // In mode 1 the current barcode is the first of the reversed list, C. In mode 2 it is the
        // newest read, A.
        int mode;
        const char* current;
    } cases[] = {{1, "C"}, {2, "A"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        set_multi_barcode_parameters(c.mode, 1, 1, 0, "", 0);
        // Three barcodes are expected, so the whole history is taken into the panels' list.
        older_results_module().With([](ResultsModuleState& s) { s.barcodes.expectedBarcodes = 3; });
        place_barcode_data();
        EXPECT_EQ(get_current_barcode(), c.current);
    }
    // No placement follows this change back to mode 1, so the panels are answered from the list
    // already loaded. Panel 3 lies beyond the three barcodes and gets the error text with its own
    // number.
    set_multi_barcode_parameters(1, 1, 1, 0, "", 0);
    EXPECT_EQ(get_barcode_for_panel(0), "C");
    EXPECT_EQ(get_barcode_for_panel(1), "B");
    EXPECT_EQ(get_barcode_for_panel(2), "A");
    EXPECT_EQ(get_barcode_for_panel(3), "Panel3_Error");
}

TEST_F(OlderResultPasses, OffsetsInMicronsRoundAsTheCompressedResultsDo)
{
    kyv::testing::FixedScales scales{2.0, 2.0};
    // Rounding is not the same on both sides of zero. 7450 hundredths are 74.5 pixels, or 149
    // microns, and give 149, while -7450 would be -149 and gives -148. Half a micron, from 25 or
    // -25, gives 0 both ways.
    const struct
    {
        int hundredths; // of a pixel, 2 microns each
        int microns;
    } cases[] = {{-7450, -148}, {7450, 149}, {-25, 0}, {25, 0}, {0, 0}};
    for (const auto& c : cases)
        Add("1:R", 0, c.hundredths);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(get_result_x_microns(static_cast<int>(i)), cases[i].microns)
            << cases[i].hundredths;
    EXPECT_EQ(get_result_x_microns(99), 0) << "outside the committed records";
}

struct RecordingLaser : LaserCheckLink
{
    // Two calibrated lines limit a recheck to two locations, fewer than the failures the test
    // below sets up.
    int CalibratedLaserLines() override { return 2; }
    LaserRecheck RecheckLocation(const std::string& name, const std::string&) override
    {
        checked.push_back(name);
        return {false, name == "1:C1"};
    }
    void PushEventText(const std::string& text) override { events.push_back(text); }
    std::vector<std::string> checked;
    std::vector<std::string> events;
    // The recorder installs itself as the laser link for as long as it lives. It is the last
    // member, so the lists are ready before a call can arrive and are still there when the link is
    // taken out.
    LinkInstallation<LaserCheckLink> installed = install_laser_check_link(*this);
};

TEST_F(OlderResultPasses, TheLaserRecheckKeepsEveryFailure)
{
    RecordingLaser laser;
    // The two laser lines go to 1:R1 and 1:C1: s1 is passed over for its first letter, and 1:R2
    // did not fail. 1:R3 failed too, but no line is left for it.
    const struct
    {
        const char* name;
        int errors;
    } board[] = {{"1:R1", 0x4}, {"s1", 0x4}, {"1:R2", 0}, {"1:C1", 0x8}, {"1:R3", 0x2}};
    for (const auto& b : board)
        Add(b.name, b.errors);

    EXPECT_EQ(recheck_failed_locations_laser(4), 0);
    EXPECT_EQ(laser.checked, (std::vector<std::string>{"1:R1", "1:C1"}))
        << "failures not beginning with s, as many as there are laser lines";
    EXPECT_EQ(laser.events, (std::vector<std::string>{"1:C1"}));
    // Even 1:C1, the one location whose recheck answers differently and raises an event, keeps its
    // error flags.
    for (std::size_t i = 0; i < std::size(board); ++i)
        EXPECT_EQ(Committed(static_cast<int>(i), col::Errors), board[i].errors) << board[i].name;
}

TEST_F(OlderResultPasses, AStoredOffsetIsTurnedByTheMeasurementsAngle)
{
    ComponentMeasurement measurement;
    measurement.values[0] = 1000; // presence
    measurement.values[1] = 100;  // top offset
    measurement.values[2] = 100;  // bottom offset
    measurement.values[3] = 0;    // end offset
    // With x = 100 and y = 0, the turn gives 100 * cos 90 - 0 = 0 for top and bottom, and 100 *
    // sin 90 + 0 = 100 for the end. The checks allow 1 for rounding.
    measurement.rotationDegrees = 90.0;
    StoredLocation location;
    location.name = "1:R1";
    location.row = 0;
    store_location_result(measurement, location);
    TheResultsStore()->Commit();
    // An inspected row: top and bottom := x cos a - y sin a, end := x sin a + y cos a.
    EXPECT_NEAR(Committed(0, col::TopOffset), 0, 1);
    EXPECT_NEAR(Committed(0, col::BottomOffset), 0, 1);
    EXPECT_NEAR(Committed(0, col::EndOffset), 100, 1);
}

TEST_F(OlderResultPasses, AFalseFailOutsideTheCommittedRecordsIsRefused)
{
    Add("1:R1", 0x4);
    Add("1:R2", 0x8, 0, false); // written, not committed
    // Index 1 is written but not yet committed, 5 lies beyond every record, and -1 is negative.
    // Each must leave both the log file and the records as they were.
    for (int index : {1, 5, -1})
        log_false_fail("1:R2", "r0603", "operator", index);
    EXPECT_FALSE(fs::exists(Installed("log/false.log")));
    EXPECT_EQ(Committed(0, col::Errors), 0x4);

    log_false_fail("1:R1", "r0603", "operator", 0);
    // The logged mark is added to the flags and the original error 0x4 stays, so the location
    // still counts as failed.
    EXPECT_EQ(Committed(0, col::Errors), 0x4 | col::LoggedFalseFail);
    EXPECT_TRUE(fs::exists(Installed("log/false.log")));
}

TEST_F(OlderResultPasses, TheMarkerLogGetsTheTextItselfAndIsNeverCreated)
{
    WriteToRepFileMissgingLop("hello"); // opens nothing: there is no log
    // The second call matters: the first only tries to open the log, so the second is the one that
    // would write if a log had been made.
    WriteToRepFileMissgingLop("hello");
    EXPECT_FALSE(fs::exists(Installed("log/RepFileMissingLog.log")));

    // The reset makes the module forget its earlier attempt to open the log, so the next call
    // looks for the file again and finds the one written here.
    older_results_module().Reset();
    TempDrives::WriteFile(Installed("log/RepFileMissingLog.log"), "0123456789");
    WriteToRepFileMissgingLop("hello"); // the first call only opens it
    EXPECT_EQ(TempDrives::ReadFile(Installed("log/RepFileMissingLog.log")), "0123456789");
    WriteToRepFileMissgingLop("hello");
    // The text goes to the beginning of the file, with no line end and without cutting what was
    // there: "hello" covers "01234" and leaves "56789".
    EXPECT_EQ(TempDrives::ReadFile(Installed("log/RepFileMissingLog.log")), "hello56789");
}

TEST_F(OlderResultPasses, ACountMaskOverThirtyOneCharactersIsCut)
{
    // After 31 x's the count field starts just beyond the cut, so no count positions remain and
    // the barcode comes back unchanged. With 27 x's and four n's the mask is exactly 31 long and
    // still works: 99 + 2 * 1 = 101.
    const struct
    {
        std::string barcode;
        std::string mask;
        std::string panelTwo;
    } cases[] = {
        {"PX0099QZ", "xxnnnn", "PX0101QZ"},
        {std::string(31, 'A') + "0099", std::string(31, 'x') + "nnnn",
         std::string(31, 'A') + "0099"},
        {std::string(27, 'A') + "0099", std::string(27, 'x') + "nnnn",
         std::string(27, 'A') + "0101"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mask);
        write_in_barcode_data(c.barcode);
        set_multi_barcode_parameters(2, 0, 1, 0, c.mask.c_str(), 0);
        EXPECT_EQ(get_barcode_for_panel(2), c.panelTwo);
    }
}

TEST_F(OlderResultPasses, RecurringErrorsAreCheckedEveryPeriodAndStayPendingUnanswered)
{
    // The script takes the place of the program the check runs. Each run adds a line to a file on
    // the test's drive, so the runs can be counted afterwards, and its last line begins with F,
    // which makes the result a recurring failure.
    stubs_.Add("reoc", "echo run >> \"$KYV_DRIVES/c/reoc_runs.txt\"\n"
                       "echo 'Loaded 3 boards'\n"
                       "echo 'F recurring failure at 1:R1'\n");
    set_recurring_error_period(3);
    for (int board = 1; board <= 7; ++board)
    {
        // The board count is set by hand, since the check decides from it whether a period is
        // complete. With a period of 3, boards 1 to 7 give runs at 3 and 6 only.
        older_results_module().With([&](ResultsModuleState& s) { s.counters.boardCount = board; });
        check_recurring_errors(0); // no message pipe: asked once, no answer
    }
    EXPECT_EQ(TempDrives::ReadFile(drives_.DriveC() / "reoc_runs.txt"), "run\nrun\n")
        << "boards 3 and 6";
    // The run at board 6 took place although the failure found at board 3 had no answer, so a
    // pending failure does not stop later checks.
    EXPECT_TRUE(
        older_results_module().With([](ResultsModuleState& s) { return s.recurring.pending; }));
}

TEST_F(OlderResultPasses, TheRecurringErrorProgramsOutputIsReadBounded)
{
    // Far more output than the check reads: it is cut, and the check ends.
    stubs_.Add("reoc", "i=0; while [ $i -lt 4000 ]; do\n"
                       "  echo 'a recurring-error report line of some length, repeated'\n"
                       "  i=$((i+1)); done\n"
                       "echo 'F the last line'\n");
    check_recurring_errors(1);
    EXPECT_FALSE(
        older_results_module().With([](ResultsModuleState& s) { return s.recurring.pending; }))
        << "the cut output does not end in a failure";
}

// The large-component inspection's children (written, not committed, and
// named by the caller) combine to what the board's end makes of the same
// children; a failed reference pad's offsets come off and flag 0x800; the
// children go again when nothing else was pending.
TEST_F(OlderResultPasses, InspectedChildrenCombineAsTheBoardsEndCombinesThem)
{
    struct Child
    {
        const char* name;
        int presence, top, end, errors;
    };
    // The offsets are chosen so that they do not cancel: the tops add up to 180 and the ends to
    // -10. With sums of zero, a combination that ignored the children would pass as well.
    const std::vector<Child> children = {
        {"u1_nw", 900, 120, -40, 0}, {"u1_ne", 950, 80, -60, 0}, {"u1_sw", 980, -30, 20, 0},
        {"u1_se", 1000, 10, 70, 0},  {"u1_ew", 870, 0, 0, 0},
    };
    for (const Child& c : children)
    {
        Location& location = locations_.emplace_back();
        location.name = c.name;
        location.DeviceType = "q44";
        ResultRecord r;
        r.location = &location;
        SetInt(r, col::Presence, c.presence);
        SetInt(r, col::TopOffset, c.top);
        SetInt(r, col::EndOffset, c.end);
        SetInt(r, col::Counted, 1);
        kyv::results::SetText(r, 0, "u1");
        TheResultsStore()->AddRecord(r);
    }
    TheResultsStore()->Commit();
    // The five children are records 0 to 4. The combined record is written behind them at index 5,
    // and the 6 returned is the index after it.
    ASSERT_EQ(combine_large_components(0, 5), 6);
    ResultRecord board;
    ASSERT_TRUE(TheResultsStore()->WrittenRecord(5, board));

    // Initialising the store again empties it, so the second way of combining cannot see the
    // records of the first.
    init_results_store(*TheResultsStore(), 32);
    std::vector<std::string> names;
    for (const Child& c : children)
    {
        ComponentMeasurement m;
        m.values = {c.presence, c.top, c.top, c.end};
        StoredLocation l;
        // The children use the rows from maxComponents - 28 on. names.size() still counts only the
        // children before this one, so they get consecutive rows.
        l.row = older_config().maxComponents - 28 + static_cast<int>(names.size());
        l.name = c.name;
        l.parent = "u1";
        store_location_result(m, l);
        names.push_back(c.name);
    }
    int out[6] = {};
    // The fourth argument is the index of the first child among the written records, 0 here
    // because the store was just emptied. The result is the number of children combined.
    EXPECT_EQ(record_and_get_location_result("u1", "q44", names, 0, out), 5);
    // The values come out as presence, top, bottom, end and skew, with the error flags in the
    // sixth. The top offset stands twice because each child was stored with equal top and bottom
    // offsets.
    EXPECT_EQ((std::vector<int>(out, out + 5)),
              (std::vector<int>{IntOf(board, col::Presence), IntOf(board, col::TopOffset),
                                IntOf(board, col::TopOffset), IntOf(board, col::EndOffset),
                                IntOf(board, col::Skew)}));
    EXPECT_NE(out[1], 0) << "the corners' offsets do not cancel";
    EXPECT_NE(out[3], 0);
    EXPECT_EQ(TheResultsStore()->Written(), 0) << "nothing else pending: the children go";

    // A pending record first: the children stay; a failed reference pad.
    Add("r9", 0, 0, false);
    ComponentMeasurement pad;
    pad.values = {1000, 40, 40, -20};
    StoredLocation l;
    l.row = older_config().maxComponents - 28;
    l.name = "u1_f1";
    l.parent = "u1";
    l.errorFlags = 1;
    // Both records are stored under the name u1_f1. The calls below decide what each one is,
    // because the children's names are taken from the list passed in.
    for (int i = 0; i < 2; ++i)
        store_location_result(i == 0 ? pad : ComponentMeasurement{{900, 0, 0, 0}, std::nullopt}, l);
    int withPad[6] = {};
    // Starting at record 1, the first name makes the failed record the reference pad and the
    // second makes the other one a child of the part.
    EXPECT_EQ(record_and_get_location_result("u1", "q44", {"u1_f1", "u1_nw"}, 1, withPad), 2);
    EXPECT_EQ(withPad[5], 0x800);
    int alone[6] = {};
    // The same child is combined alone, starting at record 2, to give the values without a pad's
    // correction.
    record_and_get_location_result("u1", "q44", {"u1_nw"}, 2, alone);
    EXPECT_EQ(withPad[1], alone[1] - 40) << "the pad's X offset comes off";
    // Taking off an offset of -20 raises the value by 20.
    EXPECT_EQ(withPad[3], alone[3] + 20) << "the pad's Y offset comes off";
    EXPECT_EQ(TheResultsStore()->Written(), 3) << "the board's pending record keeps them";
}

// A board written again under a barcode the false-fail log names: each of
// its locations logged there as a false fail (the name read in lower case,
// its panel's "-" as ":") is cleared and the board's failures drop by them;
// entries of another board's barcode, or of a board without one
// ("BarCode..."), clear nothing.
TEST_F(OlderResultPasses, TheFalseFailsLoggedForThisBarcodeAreClearedFromTheBoard)
{
    // These are whole locations, each named as its own parent. The fourth has no failure, so its
    // entry in the log has nothing to clear.
    Add("1:r1", 0x4, 0, true, true);
    Add("1:r2", 0x8, 0, true, true);
    Add("1:r3", 0x2, 0, true, true);
    Add("1:r4", 0x0, 0, true, true);
    older_results_module().With(
        [](ResultsModuleState& s)
        {
            // Three of the four records have failures, and the module's count must say the same
            // for the drop to 2 below to mean one cleared location.
            s.verdict.failures = 3;
            s.barcodes.current = "BC123";
        });
    // Only the first line clears anything: its barcode is the current one, and "1-R1" is read as
    // "1:r1". The second names another barcode, the third a board without one, and the fourth a
    // location that did not fail.
    TempDrives::WriteFile(Installed("log/falsefail.log"), "f BC123 1-R1 date\n"
                                                          "f BC999 1:r2 date\n"
                                                          "f BarCode0 1:r3 date\n"
                                                          "f BC123 1:r4 date\n");
    EXPECT_EQ(check_for_false_fails(), 3) << "switched off: nothing cleared";
    EXPECT_EQ(Committed(0, col::Errors), 0x4);

    // The level is what switches the clearing on. The call before it, with the same log and the
    // same records, changed nothing.
    older_config().falseFailLevel = 2;
    EXPECT_EQ(check_for_false_fails(), 2);
    EXPECT_EQ(Committed(0, col::Errors), 0);
    EXPECT_EQ(Committed(1, col::Errors), 0x8);
    EXPECT_EQ(Committed(2, col::Errors), 0x2);
    const std::string log = TempDrives::ReadFile(Installed("log/clearfalsefail.log"));
    EXPECT_NE(log.find("clearfalsefail: 1:r1"), std::string::npos) << log;
    EXPECT_EQ(log.find("1:r4"), std::string::npos) << "a location without a failure is not logged";
}

// The decision of each orientation record as the board scan would take it:
// the values it was given, and a turn for the record `turnedRecord` (180
// degrees at skew precision 10); a record without its type's entry (-1).
struct PolarityDecisions : OlderInspectionLink
{
    int EvaluateFfpPolarity(int g, int r1, int r2, int r3, const std::string& type, int record,
                            int* skew) override
    {
        asked.push_back(type + " " + std::to_string(record) + ": " + std::to_string(g) + " " +
                        std::to_string(r1) + " " + std::to_string(r2) + " " + std::to_string(r3));
        // The missing entry is tested before the turn, so a record set as both answers -1 and
        // leaves the skew alone.
        if (record == missingRecord)
            return -1;
        // The skew is in tenths of a degree here, so 180 degrees is 1800.
        if (record == turnedRecord)
            *skew = 1800;
        return 1;
    }
    // The older classification: a turned part is a polarity failure.
    int ClassifyCombined(const std::string&, const std::string&, const int values[6]) override
    {
        // Index 4 is the skew, so the combined record's error shows whether the turn reached the
        // classification.
        return values[4] == 1800 ? 0x1000 : 0;
    }
    std::vector<std::string> asked;
    int turnedRecord = -1;
    int missingRecord = -1;
};

TEST_F(OlderResultPasses, APartsPolarityBoxesDecideItsTurnRecordByRecord)
{
    // Two records' boxes; record a's quarter turns were not measured.
    const std::vector<std::pair<const char*, int>> boxes = {{"u1_ga", 120}, {"u1_raa", 100},
                                                            {"u1_gb", 60},  {"u1_rba", 90},
                                                            {"u1_rbb", 70}, {"u1_rbc", 80}};
    // The letter after g or r names the record, and the last letter the place among the r values:
    // u1_rbb is the second of record b, which is asked as 1. Record a has only u1_raa, so its
    // other two values are passed as -999. A turn at record 0 ends the questions, and so does a
    // missing entry there, even where record 1 would have turned the part.
    const struct
    {
        int turnedRecord, missingRecord;
        std::vector<std::string> asked;
        int skew, errors;
    } cases[] = {
        {-1, -1, {"b44 0: 120 100 -999 -999", "b44 1: 60 90 70 80"}, 0, 0},
        {0, -1, {"b44 0: 120 100 -999 -999"}, 1800, 0x1000},
        {1, -1, {"b44 0: 120 100 -999 -999", "b44 1: 60 90 70 80"}, 1800, 0x1000},
        // A record without its entry ends the decision: the part stays.
        {1, 0, {"b44 0: 120 100 -999 -999"}, 0, 0},
    };
    for (const auto& c : cases)
    {
        // The store is emptied before the locations are dropped, because the last case's records
        // still point to them.
        init_results_store(*TheResultsStore(), 32);
        locations_.clear();
        PolarityDecisions decisions;
        decisions.turnedRecord = c.turnedRecord;
        decisions.missingRecord = c.missingRecord;
        // The link is taken out at the end of each case before `decisions` goes, since it is
        // declared after it.
        LinkInstallation<OlderInspectionLink> installed = install_older_inspection_link(decisions);
        for (const auto& [name, value] : boxes)
        {
            ComponentMeasurement m;
            m.values = {1000};
            // The box's measured value is stored at index 6, and this is the number that appears
            // in the decision's question.
            m.values[6] = value;
            StoredLocation l;
            l.row = static_cast<int>(locations_.size());
            l.name = name;
            l.parent = "u1";
            store_location_result(m, l);
            Location& location = locations_.emplace_back();
            location.name = name;
            location.DeviceType = "b44";
            // Storing a measurement is not given a location, so the record just written is linked
            // by hand. The type "b44" in the questions comes from there.
            TheResultsStore()->Edit([&](ResultsStore::StoreEdit& edit)
                                    { edit.Record(edit.Written() - 1).location = &location; });
        }
        TheResultsStore()->Commit();
        // The six records are marked as measured before they are combined, so that their boxes
        // count as measured values.
        mark_measured_results(0, 6);
        // The six boxes are records 0 to 5, so the combined record is number 6 and the index after
        // it, 7, is returned.
        ASSERT_EQ(combine_large_components(0, 6), 7);
        ResultRecord combined;
        ASSERT_TRUE(TheResultsStore()->WrittenRecord(6, combined));
        EXPECT_EQ(decisions.asked, c.asked) << c.turnedRecord;
        EXPECT_EQ(IntOf(combined, col::Skew), c.skew) << c.turnedRecord;
        EXPECT_EQ(IntOf(combined, col::Errors), c.errors) << c.turnedRecord;
    }
}

} // namespace
