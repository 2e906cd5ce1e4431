// Board inspection requests of the real engine process over the bus: a
// board inspected from busctl ends with EvAsynchRequest(id, 0) and its
// results summary, GetInspectAllResults hands back every committed record,
// a stopped board completes and the next one is inspected whole, and the
// inspect-all request is exclusive and reports its end before EvInspectAll.

#include "Kt4BusWorld.h"

#include <algorithm>
#include <cmath>

namespace
{

using namespace kt4_bus;

std::vector<int> Numbers(const std::vector<std::string>& texts)
{
    std::vector<int> numbers;
    for (const std::string& text : texts)
        numbers.push_back(static_cast<int>(std::lround(std::stod(text))));
    return numbers;
}

TEST_F(Kt4OnTheBus, ABoardIsInspectedFromTheBusAndItsResultsAreReadBack)
{
    WriteInstallation();
    ASSERT_TRUE(Start()) << Monitor().Seen();
    EXPECT_EQ(Call("SetMessagePipeAsActive"), "i 0\n");

    const int id = IntAnswer("StartInspectBoard");
    ASSERT_GE(id, 0);
    ASSERT_LE(id, 9);
    // One asynchronous request at a time.
    EXPECT_EQ(IntAnswer("StartInspectBoard"), -1);
    ASSERT_TRUE(WaitForEnd(id)) << Monitor().Seen();
    if (NoResultsCommitted())
        GTEST_SKIP() << kNoResultsCommitted;
    const std::string seen = Monitor().Seen();
    EXPECT_EQ(seen.find("There is no image file"), std::string::npos) << seen;

    // The summary counts every committed record; the lists hold one entry
    // for each, with the store's values, whose extremes the summary gives.
    const std::vector<int> summary = LastSummary();
    ASSERT_EQ(summary.size(), 13u) << seen;
    const auto lists = InspectAllResults();
    ASSERT_EQ(lists.size(), 8u);
    std::vector<std::string> names = lists[0];
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"1:r1", "2:r1"}));
    EXPECT_EQ(summary[0] + summary[1], 2);
    for (const auto& list : lists)
        ASSERT_EQ(list.size(), 2u);
    const auto extremes = [](const std::vector<std::string>& texts)
    {
        const std::vector<int> values = Numbers(texts);
        return std::vector<int>{*std::min_element(values.begin(), values.end()),
                                *std::max_element(values.begin(), values.end())};
    };
    // Volume, area, height: summary 2-3, 4-5, 6-7; lists 4, 3, 2.
    EXPECT_EQ(extremes(lists[4]), (std::vector<int>{summary[2], summary[3]}));
    EXPECT_EQ(extremes(lists[3]), (std::vector<int>{summary[4], summary[5]}));
    EXPECT_EQ(extremes(lists[2]), (std::vector<int>{summary[6], summary[7]}));
}

TEST_F(Kt4OnTheBus, AStoppedBoardCompletesAndTheNextIsInspectedWhole)
{
    WriteInstallation();
    ASSERT_TRUE(Start()) << Monitor().Seen();

    const int id = IntAnswer("StartInspectBoard");
    ASSERT_GE(id, 0);
    EXPECT_EQ(Call("StopAsynchRequest", {"i", std::to_string(id)}), "i 0\n");
    ASSERT_TRUE(WaitForEnd(id)) << Monitor().Seen();
    if (NoResultsCommitted())
        GTEST_SKIP() << kNoResultsCommitted;
    EXPECT_EQ(Call("IsAsychRequestRunning"), "in 0 0\n");

    const int next = IntAnswer("StartInspectBoard");
    ASSERT_GE(next, 0);
    // The request's end is waited for on the bus.
    EXPECT_EQ(Call("WaitForAsynchRequestEnd", {"i", std::to_string(next)}), "i 0\n");
    ASSERT_TRUE(WaitForEnd(next, next == id ? 2 : 1)) << Monitor().Seen();
    const auto lists = InspectAllResults();
    ASSERT_EQ(lists.size(), 8u);
    EXPECT_EQ(lists[0].size(), 2u);
}

TEST_F(Kt4OnTheBus, InspectAllIsExclusiveAndEndsBeforeItsEvent)
{
    WriteInstallation();
    ASSERT_TRUE(Start()) << Monitor().Seen();

    const int board = IntAnswer("StartInspectBoard");
    ASSERT_GE(board, 0);
    EXPECT_EQ(IntAnswer("StartInspectAllOfDeviceType", {"s", "pwire"}), -1);
    ASSERT_TRUE(WaitForEnd(board)) << Monitor().Seen();
    if (NoResultsCommitted())
        GTEST_SKIP() << kNoResultsCommitted;

    const int all = IntAnswer("StartInspectAllOfDeviceType", {"s", "pwire"});
    ASSERT_GE(all, 0);
    ASSERT_TRUE(Monitor().WaitFor(Event("EvInspectAll"), 120s)) << Monitor().Seen();
    const std::string seen = Monitor().Seen();
    const std::string end = Event("EvAsynchRequest") + std::to_string(all) + ", 0)";
    const std::size_t lastEnd = seen.rfind(end);
    ASSERT_NE(lastEnd, std::string::npos) << seen;
    EXPECT_LT(lastEnd, seen.find(Event("EvInspectAll"))) << seen;
    EXPECT_EQ(InspectAllResults()[0].size(), 2u);
}

} // namespace
