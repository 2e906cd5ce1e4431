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

TEST_F(Kt4OnTheBus, ABoardIsInspectedFromTheBusAndItsResultsAreReadBack)
{
    WriteInstallation();
    WriteReportImageSets();
    ASSERT_TRUE(Start()) << Monitor().Seen();
    EXPECT_EQ(Call("SetMessagePipeAsActive"), "i 0\n");

    // One asynchronous request at a time. The engine answers each call on a
    // pool thread of its own, so either of the two may be the one admitted.
    const auto [first, second] = TwoRequestsAtOnce("StartInspectBoard", "StartInspectBoard");
    EXPECT_EQ(std::min(first, second), -1);
    const int id = std::max(first, second);
    ASSERT_GE(id, 0);
    ASSERT_LE(id, 9);
    ASSERT_TRUE(WaitForEnd(id)) << Monitor().Seen();
    const std::string seen = Monitor().Seen();
    EXPECT_EQ(seen.find("There is no image file"), std::string::npos) << seen;

    // The summary counts every committed record, passed or failed, and each
    // kind of failure the records' texts give; the lists hold one entry per
    // record.
    ExpectBoardRecords();
    const std::vector<int> summary = LastSummary();
    const auto lists = InspectAllResults();
    for (const auto& list : lists)
        ASSERT_EQ(list.size(), lists[0].size());
    const auto failures = [&](const std::string& kind)
    {
        int count = 0;
        for (const std::string& text : lists[7])
            count += text.find(kind) != std::string::npos ? 1 : 0;
        return count;
    };
    // Low and high volume, area, height: summary 2-7.
    const std::vector<std::string> kinds{"<Volume", ">Volume", "<Area",
                                         ">Area",   "<Height", ">Height"};
    for (std::size_t k = 0; k < kinds.size(); ++k)
        EXPECT_EQ(summary[2 + k], failures(kinds[k])) << kinds[k] << "\n" << seen;
}

TEST_F(Kt4OnTheBus, AStoppedBoardCompletesAndTheNextIsInspectedWhole)
{
    WriteInstallation();
    WriteReportImageSets();
    ASSERT_TRUE(Start()) << Monitor().Seen();

    const int id = IntAnswer("StartInspectBoard");
    ASSERT_GE(id, 0);
    EXPECT_EQ(Call("StopAsynchRequest", {"i", std::to_string(id)}), "i 0\n");
    ASSERT_TRUE(WaitForEnd(id)) << Monitor().Seen();
    // The request's slot is given back once its body has ended.
    ASSERT_TRUE(WaitUntilIdle()) << Monitor().Seen();
    // The machine waits for the next board.
    EXPECT_EQ(Call("GetSystemState"), "ii 0 1\n");

    const int next = IntAnswer("StartInspectBoard");
    ASSERT_GE(next, 0);
    // The request's end is waited for on the bus.
    EXPECT_EQ(Call("WaitForAsynchRequestEnd", {"i", std::to_string(next)}), "i 0\n");
    ASSERT_TRUE(WaitForEnd(next, next == id ? 2 : 1)) << Monitor().Seen();
    ExpectBoardRecords();
}

TEST_F(Kt4OnTheBus, InspectAllIsExclusiveAndEndsBeforeItsEvent)
{
    WriteInstallation();
    WriteReportImageSets();
    ASSERT_TRUE(Start()) << Monitor().Seen();

    // Whichever of the two is admitted first, the other is refused.
    const auto [board, other] =
        TwoRequestsAtOnce("StartInspectBoard", "StartInspectAllOfDeviceType", "pwire");
    EXPECT_EQ(std::min(board, other), -1);
    const int admitted = std::max(board, other);
    ASSERT_GE(admitted, 0);
    ASSERT_TRUE(WaitForEnd(admitted)) << Monitor().Seen();
    const int earlierInspectAlls = other >= 0 ? 1 : 0;
    if (earlierInspectAlls > 0)
    {
        ASSERT_TRUE(Monitor().WaitFor(Event("EvInspectAll"), 120s)) << Monitor().Seen();
    }
    ASSERT_TRUE(WaitUntilIdle()) << Monitor().Seen();

    const int all = IntAnswer("StartInspectAllOfDeviceType", {"s", "pwire"});
    ASSERT_GE(all, 0);
    ASSERT_TRUE(Monitor().WaitFor(Event("EvInspectAll"), 120s, earlierInspectAlls + 1))
        << Monitor().Seen();
    const std::string seen = Monitor().Seen();
    const std::string end = Event("EvAsynchRequest") + std::to_string(all) + ", 0)";
    const std::size_t lastEnd = seen.rfind(end);
    ASSERT_NE(lastEnd, std::string::npos) << seen;
    EXPECT_LT(lastEnd, seen.rfind(Event("EvInspectAll"))) << seen;
    EXPECT_FALSE(InspectAllResults()[0].empty());
}

} // namespace
