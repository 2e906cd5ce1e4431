// The results store at the start of a board: the previous board's records
// go and the store is named for the board about to be inspected.

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/links/ResultsLink.h"
#include "engine/frame/startup/ProcessObjects.h"
#include "engine/results/ResultsStore.h"
#include "engine/results/legacy/BoardResultsBuffer.h"
#include "engine/results/legacy/StoreEntries.h"

#include <gtest/gtest.h>

namespace
{

struct ReportNumbers : ResultsLink
{
    std::optional<int> ReportFileNumber() override { return 42; }
};

class BoardResultsBuffer : public ::testing::Test
{
protected:
    BoardResultsBuffer()
    {
        SetResultsStore(MakeDevicePtr(new ResultsStore, DeleteDevice<ResultsStore>));
        init_results_store(Store(), 10);
    }
    ~BoardResultsBuffer() override
    {
        SetResultsStore({});
        set_view_file_name("");
    }
    static ResultsStore& Store() { return *TheResultsStore(); }
};

TEST_F(BoardResultsBuffer, TheNextBoardStartsWithoutThePreviousBoardsRecords)
{
    for (int i = 0; i < 3; ++i)
        Store().AddRecord(ResultRecord{});
    Store().Commit();
    Store().AddRecord(ResultRecord{}); // written, not committed
    set_view_file_name("e2e.plx");

    clear_results_buffer();

    EXPECT_EQ(Store().Committed(), 0);
    EXPECT_EQ(Store().Written(), 0);
    EXPECT_EQ(Store().BoardName(), "e2e");
    EXPECT_EQ(Store().ReportNumber(), -1) << "no report numbering installed";

    // Records of the new board count from the first.
    Store().AddRecord(ResultRecord{});
    EXPECT_EQ(Store().Commit(), 1);
    EXPECT_EQ(Store().Committed(), 1);
}

TEST_F(BoardResultsBuffer, TheStoreIsNamedForTheBoardAndItsReport)
{
    ReportNumbers reports;
    LinkInstallation<ResultsLink> installed = install_results_link(reports);
    const std::vector<std::pair<const char*, const char*>> names{
        {"board.plx", "board"}, {"two.dots.plx", "two.dots"}, {"plain", "plain"}, {"", ""}};
    for (const auto& [file, board] : names)
    {
        SCOPED_TRACE(file);
        set_view_file_name(file);
        EXPECT_EQ(reset_results_store_for_board(), 0);
        EXPECT_EQ(Store().BoardName(), board);
        EXPECT_EQ(Store().ReportNumber(), 42);
    }
}

TEST(BoardResultsBufferWithoutStore, NothingHappens)
{
    SetResultsStore({});
    clear_results_buffer();
    EXPECT_EQ(reset_results_store_for_board(), 0);
}

} // namespace
