// The board's verdict counts from its committed records: measured locations
// without errors pass, measured failures and unmeasured locations the
// inspection counted with errors are bad; the operator's forced pass clears
// the next verdict once; more failures than the allowed maximum stop the scan.

#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/startup/ProcessObjects.h"
#include "engine/results/ResultsStore.h"
#include "engine/results/legacy/StoreEntries.h"
#include "engine/results/legacy/barcodes/BoardBarcodes.h"
#include "engine/results/legacy/module/RecordFields.h"
#include "engine/results/legacy/module/ResultFiles.h"
#include "engine/results/legacy/module/ResultsModule.h"
#include "engine/results/legacy/verdict/BoardLimits.h"
#include "engine/results/legacy/verdict/BoardVerdict.h"
#include "engine/results/legacy/verdict/FalseFailList.h"
#include "support/TempDrives.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

using kyv::results::ResultPath;
using kyv::results::ResultsModuleState;
using kyv::results::SetInt;
using kyv::results::SetText;
using kyv::results::WriteWholeFile;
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
    static std::pair<int, int> BadAndPass()
    {
        return older_results_module().With(
            [](ResultsModuleState& s) {
                return std::pair<int, int>{s.verdict.badItems, s.verdict.passCount};
            });
    }
    kyv::testing::TempDrives drives_;
};

TEST_F(BoardVerdict, AFalseFailLoggedForTheBoardsBarcodeClearsItsFailure)
{
    // Three failed locations, each counted once by the passes.
    for (const char* name : {"1:r1", "1:r2", "1:r3"})
    {
        ResultRecord record(ResultRecord::kIntegers, ResultRecord::kFlags, ResultRecord::kReals,
                            ResultRecord::kStrings);
        SetText(record, 0, name);
        SetInt(record, col::Errors, 0x4);
        TheResultsStore()->AddRecord(record);
    }
    TheResultsStore()->Commit();
    older_results_module().With([](ResultsModuleState& s) { s.verdict.failures = 3; });
    write_in_barcode_data("BC7");
    // The operator's false fails: r1 on this board (its name as typed), r2
    // on another board.
    ASSERT_TRUE(WriteWholeFile("log/falsefail.log", "F BC7 1:R1 d1\nF BC8 1:r2 d2\n"));

    EXPECT_EQ(check_for_false_fails(), 3) << "the list is read only with bit 2 of the level";
    older_config().falseFailLevel = 2;
    EXPECT_EQ(check_for_false_fails(), 2);
    std::vector<int> errors;
    TheResultsStore()->ForEachCommitted([&](const ResultRecord& r)
                                        { errors.push_back(kyv::results::IntOf(r, col::Errors)); });
    EXPECT_EQ(errors, (std::vector<int>{0, 0x4, 0x4}));
    std::ifstream log(ResultPath("log/clearfalsefail.log"));
    const std::string cleared{std::istreambuf_iterator<char>(log), {}};
    EXPECT_NE(cleared.find("clearfalsefail: 1:r1"), std::string::npos) << cleared;
    EXPECT_EQ(cleared.find("1:r2"), std::string::npos) << cleared;
    older_config().falseFailLevel = 0;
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
