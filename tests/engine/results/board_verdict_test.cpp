// The board's verdict counts from its committed records: measured locations
// without errors pass, measured failures and unmeasured locations the
// inspection counted with errors are bad; the operator's forced pass clears
// the next verdict once; more failures than the allowed maximum stop the scan.

#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/startup/ProcessObjects.h"
#include "engine/results/ResultsStore.h"
#include "engine/results/legacy/StoreEntries.h"
#include "engine/results/legacy/module/RecordFields.h"
#include "engine/results/legacy/module/ResultsModule.h"
#include "engine/results/legacy/verdict/BoardLimits.h"
#include "engine/results/legacy/verdict/BoardVerdict.h"
#include "support/TempDrives.h"

#include <gtest/gtest.h>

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
    static std::pair<int, int> BadAndPass()
    {
        return older_results_module().With(
            [](ResultsModuleState& s) {
                return std::pair<int, int>{s.verdict.badItems, s.verdict.passCount};
            });
    }
    kyv::testing::TempDrives drives_;
};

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
