// The end of a board over a small committed store: the report, its developer
// copy and 2-D file and the errors-log and ticket lines against committed
// golden files; a report read back field for field; draw_results writing its
// files in order around a stub "error_proc.bat"; the bad-share limit that
// keeps a board from being saved; the board-log verdicts; the files and the
// XML report's rows written from the board result handed to their
// subscriber.

#include "LocationRecords.h"
#include "engine/board/BoardElements.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/links/InspectionUnitLink.h"
#include "engine/frame/startup/ProcessObjects.h"
#include "engine/results/ResultsStore.h"
#include "engine/results/board/BoardResultPublisher.h"
#include "engine/results/legacy/StoreEntries.h"
#include "engine/results/legacy/barcodes/BoardBarcodes.h"
#include "engine/results/legacy/endofboard/BoardCounters.h"
#include "engine/results/legacy/endofboard/EndOfBoard.h"
#include "engine/results/legacy/files/RepFile.h"
#include "engine/results/legacy/files/ResultLines.h"
#include "engine/results/legacy/module/BoardResultForOutputs.h"
#include "engine/results/legacy/module/RecordFields.h"
#include "engine/results/legacy/module/ResultsModule.h"
#include "engine/results/legacy/module/StoreAccess.h"
#include "engine/results/legacy/numbering/ReportNumbering.h"
#include "engine/results/legacy/verdict/BoardLimits.h"
#include "engine/results/links/MesLink.h"
#include "engine/results/links/OlderInspectionLink.h"
#include "engine/results/links/ResultsUnitLink.h"
#include "engine/results/reports/PanelReport.h"
#include "support/installation/SiteProgramStubs.h"
#include "support/installation/TempDrives.h"
#include "support/scans/FixedScales.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <sstream>
#include <string>

namespace
{

namespace col = OlderColumn;
namespace fs = std::filesystem;
using kyv::results::ResultsModuleState;
using kyv::results::SetInt;
using kyv::results::SetText;
using kyv::testing::TempDrives;

// Installs itself as the inspection unit link when constructed, so declaring one as a fixture
// member is enough. It answers active until a test clears the flag.
struct SwitchableUnit : InspectionUnitLink
{
    bool IsInspectionUnitActive() const override { return active; }
    bool active = true;
    LinkInstallation<InspectionUnitLink> installed = install_inspection_unit_link(*this);
};

// Error names as the older inspection gives them: two blanks, then a word.
struct NamedErrors : OlderInspectionLink
{
    std::string ErrorName(int flags, const std::string&) override
    {
        // The flags are printed in hexadecimal without a prefix: 0x11 gives "  Err11". Even eight
        // digits stay well inside the buffer.
        char text[32];
        std::snprintf(text, sizeof text, "  Err%X", static_cast<unsigned>(flags));
        return flags == 0 ? std::string("  Ok") : std::string(text);
    }
    bool PasteReport2D() override { return true; }
    LinkInstallation<OlderInspectionLink> installed = install_older_inspection_link(*this);
};

struct DeveloperCopies : ResultsUnitLink
{
    bool DeveloperCopyActive() override { return true; }
    LinkInstallation<ResultsUnitLink> installed = install_results_unit_link(*this);
};

// One location of the fixture board and its committed result.
struct Row
{
    const char* name;
    const char* type;
    const char* feeder;
    // The offsets x and y are in hundredths of a pixel; x goes into both the top and the bottom
    // offset, y into the end offset. An area of -9999 goes with the missing location, and saved
    // holds the flags of a false fail whose errors are 0.
    int area, volume, height, x, y, errors, saved, counted;
    const char* text;
};

// A pass, a failure on panel 4 (0x11), a false fail, a failed "l" type (not
// in the report), a split-component pad and an uncounted failure (neither in
// the errors log), a missing location.
const Row kBoard[] = {
    {"1:R1", "r0603", "F1", 1200, 27, 40, 150, 250, 0, 0, 1, "  Ok"},
    {"3:C2", "c0402", "F2", 800, 9, 35, -300, 100, 0x11, 0, 1, "  Err11"},
    {"2:R3", "r0603", "F1", 1100, 30, 38, 50, 50, 0, 0x4, 1, "  False"},
    {"1:L1", "l0805", "F3", 900, 20, 30, 0, 0, 0x4, 0, 1, "  Err4"},
    {"1:U1_a", "u_pad", "F4", 500, 12, 25, 20, 20, 0x8, 0, 1, "  Err8"},
    {"2:R4", "r0402", "F1", 700, 15, 20, 100, -100, 0x2, 0, 0, "  Err2"},
    {"1:R5", "r0603", "F1", -9999, 0, 0, 0, 0, 0x1, 0, 1, "  Err1"},
};

std::string ReadText(const fs::path& file)
{
    return TempDrives::ReadFile(file);
}

// An offset in hundredths of a pixel (2 microns each) as the report prints it
// in whole microns (+0.5, truncated) and the reader turns it back.
int BackToPixels(int hundredths)
{
    // The 0.5 is added in hundredths of a micron and both conversions truncate toward zero, so the
    // trip loses precision. 150 becomes 300, then 3 microns, and returns as 150. 20 becomes 40,
    // then 0 microns, and returns as 0. -100 becomes -199, then -1 micron, and returns as -50.
    const int microns = static_cast<int>(hundredths * 2.0 + 0.5) / 100;
    return microns * 100 / 2;
}

std::string Golden(const std::string& name)
{
    // The directory is a macro that the build has to define for this test.
    return ReadText(fs::path(RESULTS_GOLDEN_DIR) / name);
}

// Each test gets new temporary drives, links and a store, but the older configuration, the results
// module and the current store are process-wide. They are therefore set in the constructor and put
// back in the destructor.
class EndOfBoard : public ::testing::Test
{
protected:
    // The members are constructed before this body runs, so the drives and links are in place when
    // the store and configuration are set. The name golden and the barcode BC42 reappear in the
    // expected report header, board log and panel results; changing them here breaks those
    // comparisons.
    EndOfBoard()
    {
        reset_older_config();
        older_results_module().Reset();
        SetResultsStore(MakeDevicePtr(new ResultsStore, DeleteDevice<ResultsStore>));
        init_results_store(*TheResultsStore(), 16);
        set_view_file_name("golden.brd");
        write_in_barcode_data("BC42");
        older_config().falseFailResultsSetting = 1;
        older_config().noImmediateActionOnFailure = 1;
        set_board_options(0, 1, 30);
    }
    ~EndOfBoard() override
    {
        SetResultsStore({});
        older_results_module().Reset();
        reset_older_config();
    }

    // Only adds the record; the caller has to commit the store once its rows are in.
    void AddRow(const Row& row)
    {
        ResultRecord r =
            kyv::testing::RecordOfNewLocation(locations_, row.name, row.type, row.feeder);
        SetInt(r, col::Presence, row.area);
        SetInt(r, col::Volume, row.volume);
        SetInt(r, col::Height, row.height);
        SetInt(r, col::TopOffset, row.x);
        SetInt(r, col::BottomOffset, row.x);
        SetInt(r, col::EndOffset, row.y);
        SetInt(r, col::Errors, row.errors);
        SetInt(r, col::SavedErrors, row.saved);
        SetInt(r, col::Counted, row.counted);
        // Each of these columns gets its own value within a row, so two exchanged columns would
        // show. For 1:R1 with volume 27, column 28 holds 307 and column 32 holds 347.
        for (int column = 28; column <= 32; ++column)
            SetInt(r, column, column * 10 + row.volume);
        SetText(r, 2, row.text);
        TheResultsStore()->AddRecord(r);
    }
    void AddBoard()
    {
        for (const Row& row : kBoard)
            AddRow(row);
        TheResultsStore()->Commit();
    }
    // The store's list as `count` empty records: a report read back fills
    // them in order.
    static void BlankRecords(int count)
    {
        TheResultsStore()->Clear();
        for (int i = 0; i < count; ++i)
            TheResultsStore()->AddRecord(ResultRecord(ResultRecord::kIntegers, ResultRecord::kFlags,
                                                      ResultRecord::kReals,
                                                      ResultRecord::kStrings));
        TheResultsStore()->Commit();
    }
    // Reports and logs named by a relative path such as rep/zqx001.rep are found below zqx on
    // drive C, while the ticket and the last panel results lie in tmp at the root of that drive.
    fs::path Installed(const std::string& path) const { return drives_.DriveC() / "zqx" / path; }
    // Keeps the last line that starts with "B ", so a log with several boards gives the newest one
    // and other kinds of line are skipped. Without such a line the result is empty.
    std::string LastBoardLogLine() const
    {
        std::istringstream log(ReadText(Installed("log/errors.log")));
        std::string line, last;
        while (std::getline(log, line))
            if (line.rfind("B ", 0) == 0)
                last = line;
        return last;
    }

    // The drives come first, so they are constructed before the other members and destroyed after
    // them.
    TempDrives drives_;
    SwitchableUnit unit_;
    NamedErrors older_;
    DeveloperCopies developer_;
    kyv::testing::FixedScales scales_{2.0, 2.0, 2.0};
    // A deque keeps references to its elements valid while it grows at the end; a vector could
    // move earlier locations when a later row is added.
    std::deque<Location> locations_;
    kyv::testing::SiteProgramStubs stubs_{drives_.Root() / "bin"};
};

TEST_F(EndOfBoard, ReportFilesAndLogLinesMatchTheirGoldenFiles)
{
    AddBoard();
    // The tests that compare with the golden report set the board count to 7 before writing it.
    older_results_module().With([](ResultsModuleState& s) { s.counters.boardCount = 7; });
    // The last argument limits the rows, with 0 for all of them. The result counts rows taken from
    // the store, not lines printed: it is 7 here although the failed "l" type is left out and only
    // 6 can be read back.
    ASSERT_EQ(save_offset_report("rep/zqx001.rep", "w", 0), 7);
    EXPECT_EQ(ReadText(Installed("rep/zqx001.rep")), Golden("zqx001.rep"));
    EXPECT_EQ(ReadText(Installed("rep/developer/zqx001.rep")), Golden("developer_zqx001.rep"));
    EXPECT_EQ(ReadText(Installed("rep/paste/2D001.rep")), Golden("2D001.rep"));

    std::string errorsLog, ticket;
    WriteLogFiles(&errorsLog, &ticket);
    EXPECT_EQ(errorsLog, Golden("errors_log_lines.txt"));
    EXPECT_EQ(ticket, Golden("ticket_lines.txt"));

    older_results_module().With([](ResultsModuleState& s) { s.locations.rowCount = 7; });
    // Flags are joined per panel and printed in decimal. 1:L1 with 0x4 and 1:U1_a with 0x8 give
    // F12 for panel 2, and 0x11 of 3:C2 gives F17 for panel 4. The uncounted 2:R4 leaves no entry
    // for panel 3.
    write_last_panel_results();
    EXPECT_EQ(ReadText(drives_.DriveC() / "tmp/lastpanelresults.txt"), "B1,BC42,F,B2,F12,B4,F17")
        << "panel entries are the names' leading numbers + 1; unmeasured failures add none";

    EXPECT_EQ(save_offset_report("rep/zqx002.rep", "w", 2), 2) << "only the first two";
}

TEST_F(EndOfBoard, TheLogsListAtMostTheMaximumNumberOfErrorLines)
{
    AddBoard();
    std::string all, allTicket;
    WriteLogFiles(&all, &allTicket);
    const auto lines = std::count(all.begin(), all.end(), '\n');
    ASSERT_GT(lines, 1);
    // The first limit equals the number of lines and must cut nothing, the second must drop
    // exactly one. The assertion above keeps the second limit above zero.
    for (const auto most : {lines, lines - 1})
    {
        older_config().zFifth = static_cast<int>(most);
        std::string errorsLog, ticket;
        WriteLogFiles(&errorsLog, &ticket);
        EXPECT_EQ(std::count(errorsLog.begin(), errorsLog.end(), '\n'), most);
        EXPECT_EQ(std::count(ticket.begin(), ticket.end(), '\n'), most);
    }
}

TEST_F(EndOfBoard, AReportIsReadBackFieldForField)
{
    unit_.active = false;
    older_config().yFirst = 2; // the report's Y column is negated when read
    AddBoard();
    ASSERT_EQ(save_offset_report("rep/zqx001.rep", "w", 0), 7);
    const int expected = 7 - 1; // the failed "l" type is not in the report
    // The old values are wiped before reading, so whatever matches below has come from the file.
    BlankRecords(7);

    ASSERT_EQ(read_rep_file("rep/zqx001.rep"), expected);
    // Leaves out kBoard[3], the failed "l" type. The reader fills the store without a gap, so
    // position i here is also the record's position in the store.
    const Row* reported[] = {&kBoard[0], &kBoard[1], &kBoard[2],
                             &kBoard[4], &kBoard[5], &kBoard[6]};
    for (int i = 0; i < expected; ++i)
    {
        const Row& row = *reported[i];
        SCOPED_TRACE(row.name);
        ResultRecord r;
        ASSERT_TRUE(TheResultsStore()->WrittenRecord(i, r));
        EXPECT_EQ(r.String(0), row.name);
        EXPECT_EQ(r.Int(col::Presence), row.area);
        EXPECT_EQ(r.Int(col::Volume), row.volume) << "volumes 9 and 27 swap nothing";
        EXPECT_EQ(r.Int(col::Errors), row.errors);
        // The report does not carry this column: 2:R4 was written as uncounted and comes back as
        // counted.
        EXPECT_EQ(r.Int(col::Counted), 1);
        EXPECT_EQ(r.Int(col::Orientation), 0);
        EXPECT_EQ(r.Int(col::Skew), 0);
        // Bit 0 marks a missing location, which is true of 1:R5 with 0x1 and also of 3:C2 with
        // 0x11. Both keep their area, volume and flags, but their height and offsets come back as
        // 0.
        const bool missing = (row.errors & 1) != 0;
        EXPECT_EQ(r.Int(col::Height), missing ? 0 : row.height);
        // Whole microns in the file, hundredths of a pixel again in the store.
        EXPECT_EQ(r.Int(col::TopOffset), missing ? 0 : BackToPixels(row.x));
        EXPECT_EQ(r.Int(col::BottomOffset), missing ? 0 : BackToPixels(row.x));
        EXPECT_EQ(r.Int(col::EndOffset), missing ? 0 : -BackToPixels(row.y));
    }
    EXPECT_EQ(
        older_results_module().With([](ResultsModuleState& s) { return s.locations.rowCount; }),
        expected);

    // The file has six locations for two records; reading stops when the records are used up and
    // reports 2. A file that does not exist gives -1 and so differs from an empty result.
    BlankRecords(2);
    EXPECT_EQ(read_rep_file("rep/zqx001.rep"), 2) << "lines beyond the store's records";
    EXPECT_EQ(read_rep_file("rep/zqx404.rep"), -1);
}

TEST_F(EndOfBoard, DrawResultsWritesTheLogAndTicketBeforeTheReportAndRunsTheTicketProgram)
{
    // The stub notes its argument count and first argument, then which of four files exist at the
    // moment it runs. This is how the order of writing becomes visible: once draw_results has
    // returned, all four files exist.
    stubs_.Add("error_proc.bat",
               "c=\"$KYV_DRIVES/c\"\n"
               "{ printf '%s\\n' \"$#:$1\"\n"
               "  for f in zqx/log/errors.log tmp/error_ticket.txt zqx/rep/zqx001.rep "
               "zqx/log/last_rep_file.txt; do\n"
               "    if [ -e \"$c/$f\" ]; then echo \"present $f\"; else echo \"absent $f\"; fi\n"
               "  done; } > \"$c/error_proc.txt\"\n");
    older_config().printerLevel = 2;
    AddBoard();
    draw_results(0, 0);

    EXPECT_EQ(ReadText(drives_.DriveC() / "error_proc.txt"), "1:c:\\tmp\\error_ticket.txt\n"
                                                             "present zqx/log/errors.log\n"
                                                             "present tmp/error_ticket.txt\n"
                                                             "absent zqx/rep/zqx001.rep\n"
                                                             "absent zqx/log/last_rep_file.txt\n");
    // Searching backwards from position 0 can match only at the start, so this is a prefix check
    // that leaves the rest of the header open.
    EXPECT_EQ(ReadText(Installed("rep/zqx001.rep")).rfind("Board:       golden, ", 0), 0u);
    EXPECT_TRUE(fs::exists(Installed("rep/sig/zqx001.sig")));
    EXPECT_EQ(ReadText(Installed("log/last_rep_file.txt")).rfind("rep/zqx001.rep 0 ", 0), 0u);
    const std::string ticket = ReadText(drives_.DriveC() / "tmp/error_ticket.txt");
    // Five rows carry error flags, but 2:R4 is uncounted, which leaves 4. The "l" type and the
    // split-component pad do count here, although neither gets a line in the errors log.
    EXPECT_NE(ticket.find("KT-4 4 failures at"), std::string::npos) << ticket;
    EXPECT_NE(ticket.find("    3:C2      F2  Err11\n"), std::string::npos) << ticket;
    EXPECT_EQ(LastBoardLogLine(), "B      BC42       golden 31-Dec-1999_23:59:59   4 0   1 7 E");
    EXPECT_EQ(get_rep_file_number(), 2) << "the counter advanced once";
    EXPECT_EQ(get_board_count(), 2);
}

TEST_F(EndOfBoard, ABoardOverTheBadShareLimitIsNotSavedAndTakesNoReportNumber)
{
    // A limit L over 101 stops saving above L - 100 % bad rows; 101 and
    // below never stop it.
    const struct
    {
        int limit;
        int bad;
        bool saved;
    } cases[] = {{150, 3, false}, {102, 4, false}, {150, 2, true}, {101, 4, true}};
    // The cases share one set of drives, so the unsaved ones have to come first: after a saved
    // case the report and the log exist for good. In the last case zqx001.rep is still there from
    // the case before, and only the advanced report number shows that this board was saved as
    // well.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.bad << " bad, limit " << c.limit);
        older_config().resultOutputNor = {0, c.limit};
        TheResultsStore()->Clear();
        init_results_store(*TheResultsStore(), 16);
        for (int i = 0; i < 4; ++i)
            AddRow({"1:R", "r0603", "F1", 1000, 10, 10, 0, 0, i < c.bad ? 0x4 : 0, 0, 1, ""});
        TheResultsStore()->Commit();
        const int report = get_rep_file_number();
        draw_results(0, 0);
        EXPECT_EQ(fs::exists(Installed("rep/zqx001.rep")), c.saved);
        EXPECT_EQ(get_rep_file_number(), c.saved ? report + 1 : report);
        EXPECT_EQ(fs::exists(Installed("log/errors.log")), c.saved);
    }
}

TEST_F(EndOfBoard, TheBoardLogVerdictIsPassErrorOrForcedPass)
{
    // The operator's action overrides the rows both ways: a failed board forced to pass gives F,
    // and a board without errors marked bad gives E. The final P only comes out if the mark of the
    // case before has been reset.
    const struct
    {
        int errors;
        void (*operatorAction)();
        char verdict;
    } cases[] = {
        {0, nullptr, 'P'},        {0x4, nullptr, 'E'}, {0x4, force_board_pass, 'F'},
        {0, mark_board_bad, 'E'}, {0, nullptr, 'P'}, // each line resets the marker
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.verdict);
        TheResultsStore()->Clear();
        init_results_store(*TheResultsStore(), 16);
        AddRow({"1:R1", "r0603", "F1", 1000, 10, 10, 0, 0, c.errors, 0, 1, ""});
        TheResultsStore()->Commit();
        // The action has to come after the board is in the store and before draw_results, which
        // writes the verdict and resets the marker.
        if (c.operatorAction != nullptr)
            c.operatorAction();
        draw_results(0, 0);
        const std::string line = LastBoardLogLine();
        // Stops here if no board line was found, because back() on an empty string is undefined.
        ASSERT_FALSE(line.empty());
        EXPECT_EQ(line.back(), c.verdict) << line;
    }
}

TEST_F(EndOfBoard, TheFilesAreWrittenFromTheSettledBoardResultTheyWereHanded)
{
    kyv::results::BoardResultPublisher publisher;
    kyv::results::BoardResultForOutputs files;
    // The subscription is declared after the publisher and the subscriber, so it is destroyed
    // before either of them.
    const kyv::results::BoardResultSubscription subscribed = publisher.Subscribe(files);
    const CResultsSummary summary;
    const struct
    {
        bool settled;
        bool fromTheValue;
    } cases[] = {{true, true}, {false, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.settled ? "settled" : "not settled");
        // Drops the value kept from the case before. Without this the unsettled case could still
        // write its files from the settled board.
        older_results_module().With([](ResultsModuleState& s) { s.endOfBoard.settled = nullptr; });
        TheResultsStore()->Clear();
        init_results_store(*TheResultsStore(), 16);
        AddBoard();
        older_results_module().With([](ResultsModuleState& s) { s.counters.boardCount = 7; });
        // The rows are taken while the store still holds the full board, as the reference for the
        // comparison after the store has been replaced.
        const std::vector<ReportRow> publishedRows = SnapshotReportBoard().rows;
        ASSERT_FALSE(publishedRows.empty());
        publisher.PublishFrom(*TheResultsStore(), summary, nullptr,
                              {c.settled, 4, 3, 4, c.settled ? 'E' : '\0'});
        // The store changes after the board was published: the files follow
        // the value they were handed, not the store.
        BlankRecords(2);

        std::vector<std::string> reportNames;
        for (const ReportRow& row : SnapshotReportBoard().rows)
            reportNames.push_back(row.columns[0]);
        std::vector<std::string> publishedNames;
        for (const ReportRow& row : publishedRows)
            publishedNames.push_back(row.columns[0]);
        // The comparison itself has to equal the flag, so the unsettled case passes only if the
        // rows differ. The checks below work the same way and show that an unsettled result is not
        // used and the files fall back to the store.
        EXPECT_EQ(reportNames == publishedNames, c.fromTheValue) << "the XML report's rows";
        // Seven rows come from the kept value, two from the blank records now in the store.
        EXPECT_EQ(save_offset_report("rep/zqx001.rep", "w", 0), c.fromTheValue ? 7 : 2);
        EXPECT_EQ(ReadText(Installed("rep/zqx001.rep")) == Golden("zqx001.rep"), c.fromTheValue);
        std::string errorsLog, ticket;
        WriteLogFiles(&errorsLog, &ticket);
        EXPECT_EQ(errorsLog == Golden("errors_log_lines.txt"), c.fromTheValue) << errorsLog;
        EXPECT_EQ(ticket == Golden("ticket_lines.txt"), c.fromTheValue) << ticket;
        // The row count is 7 in both cases, so only the source of the records can change the
        // outcome. The blank records hold no failure and give P without panel entries.
        older_results_module().With([](ResultsModuleState& s) { s.locations.rowCount = 7; });
        write_last_panel_results();
        EXPECT_EQ(ReadText(drives_.DriveC() / "tmp/lastpanelresults.txt"),
                  c.fromTheValue ? "B1,BC42,F,B2,F12,B4,F17" : "B1,BC42,P");
    }
}

// Keeps the barcode of each call and ignores the duration. The list is declared before the
// installation, so it exists before the link is installed and is destroyed after the installation
// has ended.
struct RecordedCircuitMaps : MesLink
{
    void CircuitMap(const std::string& barcode, int /*durationMs*/) override
    {
        barcodes.push_back(barcode);
    }
    std::vector<std::string> barcodes;
    LinkInstallation<MesLink> installed = install_mes_link(*this);
};

// The host's circuit map after the board's files names the board the end of
// the board published and its outputs kept; a board not kept (published
// without a settled verdict) is named by the results module's barcode.
TEST_F(EndOfBoard, TheCircuitMapNamesTheSettledBoardItsOutputsWereHanded)
{
    older_config().hostLinkBoardValid = 1;
    kyv::results::BoardResultForOutputs outputs;
    for (const bool settled : {true, false})
    {
        SCOPED_TRACE(settled ? "settled" : "not kept");
        // The next board's start lets the last board's value go.
        older_results_module().With([](ResultsModuleState& s) { s.endOfBoard.settled = nullptr; });
        TheResultsStore()->Clear();
        init_results_store(*TheResultsStore(), 16);
        AddBoard();
        // Stands in for the normal publication: draw_results calls it with the outcome, and it
        // hands the outputs a board result directly. The outcome arrives as const, so a copy is
        // made to set the settled flag for the case. The barcode VALUE differs from the module's
        // BC42, so the name the host receives tells which source was used.
        const kyv::results::BoardPublisher publish = [&](const kyv::results::BoardOutcome& outcome)
        {
            kyv::results::BoardOutcome handed = outcome;
            handed.settled = settled;
            outputs.OnBoardResult(std::make_shared<const kyv::results::BoardResult>(
                kyv::results::BoardIdentity{1, "golden", "VALUE", 1},
                kyv::results::CommittedRecords(), kyv::results::BoardSummary{}, nullptr, handed));
        };
        // A new recorder for each pass, so the comparison with a list of one name also checks that
        // the host was called exactly once for this board.
        RecordedCircuitMaps host;
        draw_results(0, 0, publish);
        EXPECT_EQ(host.barcodes, std::vector<std::string>{settled ? "VALUE" : "BC42"});
    }
}

} // namespace
