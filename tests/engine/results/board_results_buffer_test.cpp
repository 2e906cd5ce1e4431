// The results store at the start of a board: the previous board's records
// and counters go and the store is named for the board about to be
// inspected, its barcode and its report number.

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/startup/ProcessObjects.h"
#include "engine/results/ResultsStore.h"
#include "engine/results/legacy/BoardResultsBuffer.h"
#include "engine/results/legacy/StoreEntries.h"
#include "engine/results/legacy/barcodes/BoardBarcodes.h"
#include "engine/results/legacy/module/ResultsModule.h"
#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

namespace
{

using kyv::results::ResultsModuleState;

// The tests dirty the results store and the results module's state, then check what
// clear_results_buffer and reset_results_store_for_board leave behind. Both the store and the
// module are shared by the whole process, so the fixture installs a fresh store and resets the
// module before each test and undoes this afterwards. The store's board name is derived from the
// view file name, and its barcode and report number from the module.
class BoardResultsBuffer : public ::testing::Test
{
protected:
    BoardResultsBuffer()
    {
        older_results_module().Reset();
        SetResultsStore(MakeDevicePtr(new ResultsStore, DeleteDevice<ResultsStore>));
        init_results_store(Store(), 10);
    }
    ~BoardResultsBuffer() override
    {
        SetResultsStore({});
        set_view_file_name("");
        older_results_module().Reset();
    }
    // Dereferences the installed store, so it may be used only while one is installed.
    static ResultsStore& Store() { return *TheResultsStore(); }
    kyv::testing::TempDrives drives_;
};

TEST_F(BoardResultsBuffer, TheNextBoardStartsWithoutThePreviousBoardsRecords)
{
    // Three committed records and a fourth that is only written give both counters something to
    // lose.
    for (int i = 0; i < 3; ++i)
        Store().AddRecord(ResultRecord{});
    Store().Commit();
    Store().AddRecord(ResultRecord{}); // written, not committed
    older_results_module().With(
        [](ResultsModuleState& s)
        {
            s.verdict.failures = 3;
            s.locations.rowCount = 3;
            s.barcodes.tallies[1].failed = 2;
        });
    set_view_file_name("e2e.plx");

    clear_results_buffer();

    EXPECT_EQ(Store().Committed(), 0);
    EXPECT_EQ(Store().Written(), 0);
    EXPECT_EQ(Store().BoardName(), "e2e");
    EXPECT_EQ(Store().ReportNumber(), 1) << "no report on disk: the first";
    EXPECT_EQ(Store().Barcode(), "BarCode") << "no barcode read";
    older_results_module().With(
        [](ResultsModuleState& s)
        {
            EXPECT_EQ(s.verdict.failures, 0);
            EXPECT_EQ(s.locations.rowCount, 0);
            EXPECT_EQ(s.barcodes.tallies[1].failed, 0);
        });

    // Records of the new board count from the first.
    Store().AddRecord(ResultRecord{});
    // The first commit of the new board returns 1, so nothing of the four earlier records is
    // carried over.
    EXPECT_EQ(Store().Commit(), 1);
    EXPECT_EQ(Store().Committed(), 1);
}

TEST_F(BoardResultsBuffer, TheStoreIsNamedForTheBoardAndItsReport)
{
    older_results_module().With(
        [](ResultsModuleState& s)
        {
            // With a restored counter of 41 the next report is 42. All four passes of the loop
            // expect 42, so naming the store must not use up a number.
            s.numbering.counter = 41;
            s.numbering.restored = true;
        });
    write_in_barcode_data("PX0099QZ");
    // Only the last extension is cut: "two.dots.plx" gives "two.dots". A name without an
    // extension, or an empty one, stays as it is.
    const std::vector<std::pair<const char*, const char*>> names{
        {"board.plx", "board"}, {"two.dots.plx", "two.dots"}, {"plain", "plain"}, {"", ""}};
    for (const auto& [file, board] : names)
    {
        SCOPED_TRACE(file);
        set_view_file_name(file);
        EXPECT_EQ(reset_results_store_for_board(), 0);
        EXPECT_EQ(Store().BoardName(), board);
        EXPECT_EQ(Store().Barcode(), "PX0099QZ");
        EXPECT_EQ(Store().ReportNumber(), 42);
    }
}

TEST(BoardResultsBufferWithoutStore, NothingHappens)
{
    // Without the fixture no store is set up, and this line removes one that may be left. Both
    // calls must then return normally.
    SetResultsStore({});
    clear_results_buffer();
    EXPECT_EQ(reset_results_store_for_board(), 0);
}

} // namespace
