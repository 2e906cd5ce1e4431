// The results summary: counting, holding, and the event it sends through the
// engine's event queue.

#include "engine/results/ResultsSummary.h"
#include "support/engine/InProcessEngine.h"

#include <gtest/gtest.h>

namespace
{

const std::string kZeros = "ResultsSummary 0 0 0 0 0 0 0 0 0 0 0 0 0";

// Raises each counter a different number of times: the event's order shows.
void CountDistinctly(CResultsSummary& s)
{
    void (CResultsSummary::*const order[])() = {
        &CResultsSummary::CountPassed,    &CResultsSummary::CountFailed,
        &CResultsSummary::CountLowVolume, &CResultsSummary::CountHighVolume,
        &CResultsSummary::CountLowArea,   &CResultsSummary::CountHighArea,
        &CResultsSummary::CountLowHeight, &CResultsSummary::CountHighHeight,
        &CResultsSummary::CountLowX,      &CResultsSummary::CountHighX,
        &CResultsSummary::CountLowY,      &CResultsSummary::CountHighY,
        &CResultsSummary::CountBridge,
    };
    int times = 1;
    for (auto count : order)
    {
        for (int i = 0; i < times; ++i)
            (s.*count)();
        ++times;
    }
}

} // namespace

TEST(ResultsSummaryTest, WithoutAnEngineNothingIsSent)
{
    CResultsSummary summary;
    summary.CountPassed();
    EXPECT_FALSE(summary.Send());
}

TEST(ResultsSummaryTest, SendsTheThirteenCountsInTheEventsOrderAndHoldsThem)
{
    kyv::testing::InProcessEngine engine;
    CResultsSummary summary;
    CountDistinctly(summary);
    summary.Hold();
    CountDistinctly(summary); // held: nothing changes
    const std::size_t before = engine.Events().size();
    EXPECT_TRUE(summary.Send());
    ASSERT_TRUE(engine.WaitForEvents(before + 1));
    EXPECT_EQ(engine.Events().back(), "ResultsSummary 1 2 3 4 5 6 7 8 9 10 11 12 13");
    summary.Clear();
    EXPECT_FALSE(summary.IsHeld());
    summary.CountFailed();
    EXPECT_EQ(summary.Get(CResultsSummary::Failed), 1);
}

TEST(ResultsSummaryTest, ResetSendsZerosToTheEngineOfTheMoment)
{
    theResultsSummary.CountFailed();
    {
        kyv::testing::InProcessEngine first;
        const std::size_t before = first.Events().size();
        reset_results_summary();
        ASSERT_TRUE(first.WaitForEvents(before + 1));
        EXPECT_EQ(first.Events().back(), kZeros);
    }
    // A new engine object after the release of the first: the summary finds
    // the new event queue.
    kyv::testing::InProcessEngine second;
    const std::size_t before = second.Events().size();
    theResultsSummary.CountPassed();
    EXPECT_TRUE(theResultsSummary.Send());
    ASSERT_TRUE(second.WaitForEvents(before + 1));
    EXPECT_EQ(second.Events().back(), "ResultsSummary 1 0 0 0 0 0 0 0 0 0 0 0 0");
    theResultsSummary.Clear();
}
