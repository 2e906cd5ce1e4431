// The board's verdict counts from its committed records: measured locations
// without errors pass, measured failures and unmeasured locations the
// inspection counted with errors are bad; the operator's forced pass clears
// the next verdict once; more failures than the allowed maximum stop the scan.

#include "LocationRecords.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/startup/ProcessObjects.h"
#include "engine/results/ResultsStore.h"
#include "engine/results/legacy/StoreEntries.h"
#include "engine/results/legacy/barcodes/BoardBarcodes.h"
#include "engine/results/legacy/endofboard/BoardCounters.h"
#include "engine/results/legacy/module/BoardResultForOutputs.h"
#include "engine/results/legacy/module/RecordFields.h"
#include "engine/results/legacy/module/ResultsModule.h"
#include "engine/results/legacy/verdict/BoardLimits.h"
#include "engine/results/legacy/verdict/BoardVerdict.h"
#include "engine/results/links/MesLink.h"
#include "support/installation/TempDrives.h"
#include "support/installation/WorkingFolder.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace
{

using kyv::results::ResultsModuleState;
using kyv::results::SetInt;
namespace col = OlderColumn;

class BoardVerdict : public ::testing::Test
{
protected:
    BoardVerdict()
    {
        reset_older_config();
        older_results_module().Reset();
        SetResultsStore(MakeDevicePtr(new ResultsStore, DeleteDevice<ResultsStore>));
        init_results_store(*TheResultsStore(), 16);
    }
    ~BoardVerdict() override
    {
        SetResultsStore({});
        older_results_module().Reset();
    }
    static void Add(int counted, int presence, int errors)
    {
        ResultRecord record(ResultRecord::kIntegers, ResultRecord::kFlags, ResultRecord::kReals,
                            ResultRecord::kStrings);
        SetInt(record, col::Counted, counted);
        SetInt(record, col::Presence, presence);
        SetInt(record, col::Errors, errors);
        TheResultsStore()->AddRecord(record);
    }
    // A record of a location of the given device type.
    void AddOf(const char* type, int counted, int presence, int errors)
    {
        Add(kyv::testing::RecordOfNewLocation(locations_, "1:X", type, ""), counted, presence,
            errors);
    }
    void AddNamed(const char* name, int counted, int presence, int errors)
    {
        Add(kyv::testing::RecordOfNewLocation(locations_, name, "r0603", ""), counted, presence,
            errors);
    }
    static void Add(ResultRecord record, int counted, int presence, int errors)
    {
        SetInt(record, col::Counted, counted);
        SetInt(record, col::Presence, presence);
        SetInt(record, col::Errors, errors);
        TheResultsStore()->AddRecord(record);
    }
    static std::pair<int, int> BadAndPass()
    {
        return older_results_module().With(
            [](ResultsModuleState& s) {
                return std::pair<int, int>{s.verdict.badItems, s.verdict.passCount};
            });
    }
    kyv::testing::TempDrives drives_;
    std::deque<Location> locations_;
};

// A category's counters grow by each bad record of its type; the board is
// bad by category once one counter is above its limit, not when it reaches it.
TEST_F(BoardVerdict, ACategoryIsBadOnceACounterPassesItsLimit)
{
    struct Bad
    {
        const char* type;
        int errors;
    };
    const struct
    {
        const char* table;
        std::vector<Bad> records;
        int byCategory;
    } cases[] = {
        {"a 1 9 9\n", {{"r", 0x1}}, 0},
        {"a 1 9 9\n", {{"r", 0x1}, {"r", 0x1}}, 1},
        {"a 9 1 9\n", {{"r", 0x400}, {"r", 0x4}}, 0},
        {"a 9 1 9\n", {{"r", 0x400}, {"r", 0x400}}, 1},
        {"a 9 9 1\n", {{"r", 0x2}, {"r", 0x1}}, 0},
        {"a 9 9 1\n", {{"r", 0x2}, {"r", 0x8}}, 1},
        {"a 0 0 0\n", {{"r", 0x10}}, 0}, // no counted bit: no counter grows
        // The last category of the table counts as the first does.
        {"a 9 9 9\nt C 9 9 9\nt M 9 9 1\n", {{"m1", 0x4}, {"M1", 0x4}}, 0},
        {"a 9 9 9\nt C 9 9 9\nt M 9 9 1\n", {{"M1", 0x4}, {"M2", 0x4}}, 1},
        {"a 9 9 9\nt C 0 9 9\nt M 9 9 1\n", {{"C1", 0x1}}, 1},
    };
    const kyv::testing::WorkingFolder installation(drives_.DriveC() / "zqx");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.table << c.records.size());
        reset_older_config();
        kyv::testing::TempDrives::WriteFile("data/fail_table.txt", c.table);
        ASSERT_EQ(parse_config_line("ac 1"), 'a');
        ASSERT_EQ(older_config().failTableEnabled, 1);
        TheResultsStore()->Clear();
        init_results_store(*TheResultsStore(), 16);
        for (const Bad& bad : c.records)
            AddOf(bad.type, 1, 1200, bad.errors);
        TheResultsStore()->Commit();
        set_bads_and_goods();
        EXPECT_EQ(BadAndPass().first, static_cast<int>(c.records.size()));
        EXPECT_EQ(older_results_module().With([](ResultsModuleState& s)
                                              { return s.verdict.boardBadByCategory; }),
                  c.byCategory);
    }
    reset_older_config();
}

TEST_F(BoardVerdict, MeasuredFailuresAndCountedUnmeasuredErrorsAreBad)
{
    Add(1, 1200, 0);                // measured, no error: pass
    Add(1, 1200, 0x4);              // measured failure: bad
    Add(-1, 0, 0x1);                // counted by the inspection, not measured, error: bad
    Add(0, 0, 0x1);                 // never counted: passes
    Add(1, col::NotMeasured, 0);    // counted without an area: passes
    Add(1, col::NotMeasured, 0x10); // counted without an area, error, not -1: passes
    TheResultsStore()->Commit();
    Add(1, 1200, 0x4); // written, not committed: not the board's yet

    set_bads_and_goods();
    EXPECT_EQ(BadAndPass(), (std::pair<int, int>{2, 4}));
    EXPECT_EQ(get_failure_count(), 2);
}

TEST_F(BoardVerdict, AForcedPassClearsTheNextVerdictOnly)
{
    Add(1, 1200, 0x4);
    TheResultsStore()->Commit();
    set_board_pass_override();
    set_bads_and_goods();
    EXPECT_EQ(BadAndPass().first, 0);
    EXPECT_EQ(get_failure_count(), 0);
    set_bads_and_goods();
    EXPECT_EQ(BadAndPass().first, 1);
}

TEST_F(BoardVerdict, AFailureForcedAfterAForcedPassHolds)
{
    Add(1, 1200, 0x4);
    TheResultsStore()->Commit();
    set_board_pass_override();
    force_board_pass();
    mark_board_bad();
    set_bads_and_goods();
    EXPECT_EQ(BadAndPass().first, 1);
    EXPECT_EQ(get_failure_count(), 1);
}

TEST_F(BoardVerdict, MoreFailuresThanTheLimitStopTheScan)
{
    const struct
    {
        int limit;
        int failures;
        bool tooMany;
    } cases[] = {{30, 30, false}, {30, 31, true}, {0, 0, false}, {0, 1, true}, {5, 4, false}};
    for (const auto& c : cases)
    {
        set_board_options(0, 1, c.limit);
        older_results_module().With([&](ResultsModuleState& s)
                                    { s.verdict.failures = c.failures; });
        EXPECT_EQ(too_many_failures(), c.tooMany) << c.limit << " " << c.failures;
    }
    int level = -1, logging = -1, limit = -1;
    get_board_options(&level, &logging, &limit);
    EXPECT_EQ(limit, 5);
    EXPECT_EQ(logging, 1);
}

} // namespace

namespace
{

struct RecordedMes : MesLink
{
    void ReportBoard(const std::string& barcode, int failures, bool checked) override
    {
        barcodes.push_back(barcode);
        reports.push_back(failures);
        allChecked = allChecked && checked;
    }
    std::vector<std::string> barcodes;
    std::vector<int> reports;
    bool allChecked = true;
    LinkInstallation<MesLink> installed = install_mes_link(*this);
};

// Panels are the leading numbers of the location names; each panel from the
// first to the last is reported with its own failures, and a failure on a
// panel past the last is no panel's.
TEST_F(BoardVerdict, EachPanelUpToTheLastIsReportedWithItsFailures)
{
    for (const char* name : {"0:R1", "1:R1", "1:R2", "2:R1", "2:R2", "2:R3", "3:R1"})
        AddNamed(name, 1, 1200, 0x4);
    AddNamed("1:R3", 0, 1200, 0x4); // not counted
    AddNamed("1:R4", 1, 1200, 0);   // passed
    TheResultsStore()->Commit();
    const struct
    {
        int first;
        int last;
        int expected;
        std::vector<int> reports;
    } cases[] = {
        {0, 2, 3, {1, 2, 3}},    {1, 2, 2, {2, 3}}, {0, 0, 2, {1}},
        {0, 3, 2, {1, 2, 3, 1}}, {0, 2, 1, {42}}, // one barcode: the board is reported once with
                                                  // its bad items
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.first << ".." << c.last << " of " << c.expected);
        RecordedMes mes;
        check_all_autoplimb_panels(0, c.first, c.last, c.expected, 42);
        EXPECT_EQ(mes.reports, c.reports);
        EXPECT_TRUE(mes.allChecked);
    }
}

// The MES is told the board the end of the board settled and handed to the
// board's outputs: its barcode and each panel's failures from the value's
// records, not the store's; once the value is let go (the operator's action,
// or a board published without a settled verdict) the store and the results
// module's barcode as before.
TEST_F(BoardVerdict, TheMesIsToldTheSettledBoardItsOutputsWereHanded)
{
    AddNamed("0:R1", 1, 1200, 0x4);
    AddNamed("1:R1", 1, 1200, 0x4);
    TheResultsStore()->Commit();
    write_in_barcode_data("MODULE");
    std::vector<ResultRecord> records;
    for (const auto& [name, errors] :
         {std::pair{"0:R1", 0x4}, {"0:R2", 0x4}, {"1:R1", 0x4}, {"1:R2", 0}})
    {
        ResultRecord record = kyv::testing::RecordOfNewLocation(locations_, name, "r0603", "");
        SetInt(record, col::Counted, 1);
        SetInt(record, col::Errors, errors);
        records.push_back(record);
    }
    kyv::results::BoardResultForOutputs outputs;
    const struct
    {
        bool settled;
        std::vector<int> panels;
        std::string barcode;
    } cases[] = {{true, {2, 1}, "VALUE"}, {false, {1, 1}, "MODULE"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.settled ? "settled" : "let go");
        older_results_module().With([](ResultsModuleState& s) { s.endOfBoard.settled = nullptr; });
        outputs.OnBoardResult(std::make_shared<const kyv::results::BoardResult>(
            kyv::results::BoardIdentity{1, "board", "VALUE", 3}, records,
            kyv::results::BoardSummary{}, nullptr,
            kyv::results::BoardOutcome{c.settled, 3, 1, 3, c.settled ? 'E' : '\0'}));
        RecordedMes mes;
        check_all_autoplimb_panels(0, 0, 1, 2, 42);
        EXPECT_EQ(mes.reports, c.panels);
        check_all_autoplimb_panels(0, 0, 1, 1, 42);
        ASSERT_EQ(mes.barcodes.size(), 3u);
        EXPECT_EQ(mes.barcodes.back(), c.barcode);
        EXPECT_EQ(mes.reports.back(), 42) << "the results module's bad count";
    }
}

} // namespace
