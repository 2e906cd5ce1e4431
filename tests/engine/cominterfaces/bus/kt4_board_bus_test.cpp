// Board inspection requests of the real engine process over the bus: a
// board inspected from busctl ends with EvAsynchRequest(id, 0) and its
// results summary, GetInspectAllResults hands back every committed record,
// a stopped board completes and the next one is inspected whole, and the
// inspect-all request is exclusive and reports its end before EvInspectAll.

#include "Kt4BusWorld.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace
{

using namespace kt4_bus;

// The scans the File image source replays: every scan of both panels, one
// file each, a flat board with a raised block in the middle of each line.
// The names are those the source asks for; a test that meets a missing one
// sees the path in the operator's question.
class BoardOnTheBus : public Kt4OnTheBus
{
protected:
    static constexpr const char* kOfflineFolder = "c:\\offline";

    void WriteBoardInstallation()
    {
        WriteInstallation();
        // The folder the File image source replays from.
        std::ofstream(registry_ / "HKEY_LOCAL_MACHINE.reg", std::ios::app)
            << "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tessary Technologies\\QM72\\QM_TransferProg]\n"
            << "\"OfflineDirectory\"=" << SimulatedInstallation::Text(kOfflineFolder) << "\n\n";
        for (int scan = 0; scan < 4; ++scan)
            WriteScan("board/board@/board#" + std::to_string(scan) + "@.pgm");
    }

    void WriteScan(const std::string& relative) const
    {
        constexpr int kLines = 400;
        const int width = std::stoi(kScanWidth);
        std::string image = "P5\n" + std::to_string(width) + " " + std::to_string(kLines) +
                            "\n255\n";
        for (int line = 0; line < kLines; ++line)
            for (int column = 0; column < width; ++column)
            {
                const bool block = line > 150 && line < 250 && column > 30 && column < 70;
                image += static_cast<char>(block ? 160 : 100);
            }
        TempDrives::WriteFile(drives_ / "c" / "offline" / relative, image);
    }

    // EvAsynchRequest(id, 0) seen `count` times.
    bool WaitForEnd(int id, int count = 1)
    {
        return Monitor().WaitFor(Event("EvAsynchRequest") + std::to_string(id) + ", 0)", 120s,
                                 count);
    }

    // The eight lists of GetInspectAllResults, each handed in empty.
    static std::vector<std::vector<std::string>> InspectAllResults()
    {
        std::vector<std::string> empty(8, "<@as []>");
        for (std::size_t i = 2; i < empty.size(); ++i)
            empty[i] = "<@ai []>";
        return ReplyLists(GdbusCall("GetInspectAllResults", empty));
    }

    // The last EvResultsSummary's thirteen counts.
    std::vector<int> LastSummary()
    {
        const std::string seen = Monitor().Seen();
        const std::size_t at = seen.rfind(Event("EvResultsSummary"));
        std::vector<int> counts;
        if (at == std::string::npos)
            return counts;
        std::istringstream values(seen.substr(at + Event("EvResultsSummary").size()));
        int value = 0;
        char separator = 0;
        while (counts.size() < 13 && values >> value)
        {
            counts.push_back(value);
            values >> separator;
        }
        return counts;
    }
};

std::vector<int> Numbers(const std::vector<std::string>& texts)
{
    std::vector<int> numbers;
    for (const std::string& text : texts)
        numbers.push_back(static_cast<int>(std::lround(std::stod(text))));
    return numbers;
}

TEST_F(BoardOnTheBus, ABoardIsInspectedFromTheBusAndItsResultsAreReadBack)
{
    WriteBoardInstallation();
    ASSERT_TRUE(Start()) << Monitor().Seen();
    EXPECT_EQ(Call("SetMessagePipeAsActive"), "i 0\n");

    const int id = IntAnswer("StartInspectBoard");
    ASSERT_GE(id, 0);
    ASSERT_LE(id, 9);
    // One asynchronous request at a time.
    EXPECT_EQ(IntAnswer("StartInspectBoard"), -1);
    ASSERT_TRUE(WaitForEnd(id)) << Monitor().Seen();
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
        EXPECT_EQ(list.size(), 2u);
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

TEST_F(BoardOnTheBus, AStoppedBoardCompletesAndTheNextIsInspectedWhole)
{
    WriteBoardInstallation();
    ASSERT_TRUE(Start()) << Monitor().Seen();

    const int id = IntAnswer("StartInspectBoard");
    ASSERT_GE(id, 0);
    EXPECT_EQ(Call("StopAsynchRequest", {"i", std::to_string(id)}), "i 0\n");
    ASSERT_TRUE(WaitForEnd(id)) << Monitor().Seen();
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

TEST_F(BoardOnTheBus, InspectAllIsExclusiveAndEndsBeforeItsEvent)
{
    WriteBoardInstallation();
    ASSERT_TRUE(Start()) << Monitor().Seen();

    const int board = IntAnswer("StartInspectBoard");
    ASSERT_GE(board, 0);
    EXPECT_EQ(IntAnswer("StartInspectAllOfDeviceType", {"s", "pwire"}), -1);
    ASSERT_TRUE(WaitForEnd(board)) << Monitor().Seen();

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
