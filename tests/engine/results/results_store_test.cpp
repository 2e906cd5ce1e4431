// The results store: two-stage additions, slot reuse, configuration limits,
// clearing, the older code's entries and several writers at once.

#include "engine/board/BoardElements.h"
#include "engine/frame/startup/ProcessObjects.h"
#include "engine/results/InspectionResults.h"
#include "engine/results/ResultsStore.h"
#include "engine/results/legacy/StoreEntries.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace pcol = PasteColumn;

namespace
{

// Each column gets its own multiple of the value, so a mixed-up column shows: value 3 gives errors
// 6, offsets 9 and 15, and skew 21. Column 0 keeps the value itself to identify the record.
ResultRecord RecordOf(int value, const Location* location = nullptr)
{
    ResultRecord r;
    r.Int(0) = value;
    r.Int(pcol::ErrorBits) = value * 2;
    r.Int(pcol::OffsetX) = value * 3;
    r.Int(pcol::OffsetY) = value * 5;
    r.Int(pcol::Skew) = value * 7;
    r.Flag(0) = 1;
    r.Real(1) = 2.5;
    r.String(2) = "  Area";
    r.location = location;
    return r;
}

class ResultsStoreTest : public ::testing::Test
{
protected:
    // EXPECT is used because the ASSERT macros return from the function and cannot stand in a
    // constructor.
    ResultsStoreTest() { EXPECT_TRUE(init_results_store(store, 100)); }
    ResultsStore store;
};

// A new record has the full layout of 36 integers, 1 flag, 2 reals and 4 strings. Resizing may go
// below that and back, but values cut off are lost: integer 35 was 9 and returns as 0. Access
// beyond the present length throws out_of_range, and a length outside the layout throws
// length_error.
TEST(ResultRecordTest, ColumnsGrowWithZerosShrinkAndRefuseOutsideTheLayout)
{
    ResultRecord r;
    EXPECT_EQ(r.IntegerCount(), 36);
    r.Int(35) = 9;
    r.String(3) = "text";
    r.Resize(10, 1, 2, 2);
    EXPECT_THROW(r.Int(10), std::out_of_range);
    EXPECT_THROW(r.String(2), std::out_of_range);
    r.Resize(36, 1, 2, 4);
    EXPECT_EQ(r.Int(35), 0); // dropped values come back as new ones
    EXPECT_EQ(r.String(3), "");
    EXPECT_THROW(r.Resize(37, 1, 2, 4), std::length_error);
    EXPECT_THROW(r.Resize(-1, 1, 2, 4), std::length_error);
    // Any address other than null will do here, since it is only compared and not read through.
    r.location = reinterpret_cast<const Location*>(&r);
    r.Reset();
    // Reset leaves no columns at all, not columns full of zeros.
    EXPECT_EQ(r.IntegerCount() + r.FlagCount() + r.RealCount() + r.StringCount(), 0);
    EXPECT_EQ(r.location, nullptr);
}

// An addition returns the index of its record. Commit and rollback return how many records they
// changed, not a total: the last commit returns 2 although 4 are then committed. After a rollback
// the next addition gets the freed index 2 again.
TEST_F(ResultsStoreTest, CommitAndRollbackCountWhatTheyChange)
{
    struct Step
    {
        char op; // a add, c commit, r rollback
        int result;
        int written;
        int committed;
    };
    const Step steps[] = {
        {'a', 0, 1, 0}, {'a', 1, 2, 0}, {'c', 2, 2, 2}, {'r', 0, 2, 2}, // rollback after commit
        {'a', 2, 3, 2}, {'r', 1, 2, 2}, {'c', 0, 2, 2},                 // commit after rollback
        {'a', 2, 3, 2}, {'a', 3, 4, 2}, {'c', 2, 4, 4},
    };
    int i = 0;
    for (const Step& s : steps)
    {
        SCOPED_TRACE(i++);
        int result = -1;
        if (s.op == 'a')
            result = store.AddRecord(RecordOf(i));
        else if (s.op == 'c')
            result = store.Commit();
        else
            result = store.Rollback();
        EXPECT_EQ(result, s.result);
        EXPECT_EQ(store.Written(), s.written);
        EXPECT_EQ(store.Committed(), s.committed);
    }
}

TEST_F(ResultsStoreTest, ReusedSlotsAreZeroedAndResized)
{
    Location location;
    store.AddRecord(RecordOf(4, &location));
    // NewRecord hands out the slot itself, so it is filled in place and counts as written at once;
    // the rollback below drops two.
    ResultRecord& written = store.NewRecord();
    written.Int(30) = 77;
    written.String(3) = "old";
    EXPECT_EQ(store.Rollback(), 2);

    ResultRecord& reused = store.NewRecord();
    EXPECT_EQ(reused, ResultRecord()); // configured columns, all zero, no location
    // A record of other lengths is resized to the configured columns.
    ResultRecord small(10, 0, 1, 1);
    // This record goes to slot 1, the one that held 77 and "old" before the rollback. Reading 0
    // and an empty text from it later shows that nothing of the old contents came through.
    small.Int(9) = 5;
    EXPECT_EQ(store.AddRecord(small), 1);
    store.Commit();
    ResultRecord copy;
    ASSERT_TRUE(store.CommittedRecord(1, copy));
    EXPECT_EQ(copy.IntegerCount(), 36);
    EXPECT_EQ(copy.FlagCount(), 1);
    EXPECT_EQ(copy.StringCount(), 4);
    EXPECT_EQ(copy.Int(9), 5);
    EXPECT_EQ(copy.Int(30), 0);
    EXPECT_EQ(copy.String(3), "");
    EXPECT_FALSE(store.CommittedRecord(2, copy));
    EXPECT_FALSE(store.CommittedRecord(-1, copy));
}

// Reaching the capacity limit makes Configure return false, yet the store is emptied and the
// columns are set, so it can be used afterwards. A false result therefore does not mean that the
// old contents are still there.
TEST_F(ResultsStoreTest, ConfigureRefusesTheCapacityLimitAndKeepsTheReservationOverClear)
{
    store.AddRecord(RecordOf(1));
    store.SetBoardName("Board");
    EXPECT_FALSE(store.Configure(ResultsStore::kCapacityLimit, 36, 1, 2, 4));
    EXPECT_EQ(store.Written(), 0); // cleared and configured all the same
    EXPECT_EQ(store.BoardName(), "NoBoard");
    // A shorter record is accepted and gets the first index, which shows that the earlier one is
    // gone.
    EXPECT_EQ(store.AddRecord(ResultRecord(1, 0, 0, 0)), 0);
    EXPECT_EQ(store.NewRecord().IntegerCount(), 36);
    EXPECT_FALSE(store.Configure(10, 37, 1, 2, 4));

    ASSERT_TRUE(store.Configure(5000, 36, 1, 2, 4));
    EXPECT_GE(store.Capacity(), 5000u);
    for (int i = 0; i < 5000; ++i)
        store.AddRecord(RecordOf(i));
    // Clear drops the records but keeps the room reserved for them, so the next board can be
    // filled without growing the store again.
    store.Clear();
    EXPECT_GE(store.Capacity(), 5000u);
}

TEST_F(ResultsStoreTest, ClearResetsTheTextsAndTheEntriesAnswerOutsideTheRange)
{
    // The get_result functions and commit_results take no store and use the installed one, so the
    // fixture's own store would not be seen by them.
    SetResultsStore(MakeDevicePtr(new ResultsStore, DeleteDevice<ResultsStore>));
    ResultsStore& global = *TheResultsStore();
    ASSERT_TRUE(init_results_store(global, 10));
    Location location;
    global.AddRecord(RecordOf(3, &location));
    EXPECT_EQ(get_result_errors(0), -1); // written, not yet committed
    EXPECT_EQ(commit_results(), 1);
    EXPECT_EQ(get_result_errors(0), 6);
    EXPECT_EQ(get_result_x_offset(0), 9);
    EXPECT_EQ(get_result_y_offset(0), 15);
    EXPECT_EQ(get_result_skew(0), 21);
    EXPECT_EQ(get_result_location(0), &location);

    global.SetBoardName("b");
    global.SetBarcode("123");
    global.SetReportNumber(12);
    global.Clear();
    EXPECT_EQ(global.BoardName(), "NoBoard");
    EXPECT_EQ(global.Barcode(), "BarCode0");
    EXPECT_EQ(global.ReportNumber(), -1);
    // After the clear even index 0 is out of range. Errors answer -1, but offset and skew answer
    // 0, which a real record may hold as well, so a caller has to tell a missing record by its
    // errors or its null location.
    for (int index : {-1, 0, 1})
    {
        EXPECT_EQ(get_result_errors(index), -1);
        EXPECT_EQ(get_result_saved_errors(index), -1);
        EXPECT_EQ(get_result_x_offset(index), 0);
        EXPECT_EQ(get_result_skew(index), 0);
        EXPECT_EQ(get_result_location(index), nullptr);
    }
    // The entries must also cope with no store being installed. The reference global is not to be
    // used from here on.
    SetResultsStore({});
    EXPECT_EQ(commit_results(), 0);
    EXPECT_EQ(get_result_errors(0), -1);
}

TEST_F(ResultsStoreTest, TheCurrentRecordTakesItsDefaults)
{
    ResultRecord r;
    // Starting at 50 makes each integer nonzero and different, so a column that was reset can be
    // told from one left alone.
    for (int i = 0; i < 36; ++i)
        r.Int(i) = 50 + i;
    r.Flag(0) = 1;
    r.Real(0) = 1.5;
    r.String(0) = "a";
    r.String(2) = "kept";
    store.SetCurrentRecord(r);
    store.ResetCurrentRecordToDefaults();
    const ResultRecord d = store.CurrentRecord();
    EXPECT_EQ(d.Int(0), -1);
    EXPECT_EQ(d.Int(4), -9999);
    for (int i : {1, 2, 3, 5, 23, 34})
        EXPECT_EQ(d.Int(i), 0) << i;
    // These columns and string 2 are not part of the defaults: they carry over from the record set
    // before, here as 74, 83 and 85.
    for (int i : {24, 33, 35})
        EXPECT_EQ(d.Int(i), 50 + i) << i;
    EXPECT_EQ(d.Flag(0), 0);
    EXPECT_EQ(d.Real(0), 0.0);
    EXPECT_EQ(d.String(0), "");
    EXPECT_EQ(d.String(2), "kept");
}

TEST(InspectionResultsTest, KeepsRecordsWithoutValues)
{
    CInspectionResults results;
    results.Reserve(4);
    Location location;
    EXPECT_TRUE(results.Add(RecordOf(8, &location)));
    // The record was accepted but not committed, so it does not count yet.
    EXPECT_EQ(results.CommittedCount(), 0);

    ResultsStore store;
    // With a layout of no columns, the added record loses its values in the store, but its
    // location is kept.
    ASSERT_TRUE(store.Configure(4, 0, 0, 0, 0));
    store.AddRecord(RecordOf(8, &location));
    store.Commit();
    ResultRecord copy;
    ASSERT_TRUE(store.CommittedRecord(0, copy));
    EXPECT_EQ(copy.IntegerCount() + copy.FlagCount() + copy.RealCount() + copy.StringCount(), 0);
    EXPECT_EQ(copy.location, &location);
}

// One record is committed and one still pending, so the copy must take over both counts. Its
// rollback then drops just the pending one, and its new record has the source's 36 integers
// although the copy was not configured itself.
TEST(ResultsStoreCopyTest, AssignmentCopiesRecordsCountsAndTexts)
{
    ResultsStore source;
    ASSERT_TRUE(init_results_store(source, 10));
    source.SetBoardName("board");
    source.AddRecord(RecordOf(1));
    source.Commit();
    source.AddRecord(RecordOf(2));
    ResultsStore copy;
    copy = source;
    EXPECT_EQ(copy.BoardName(), "board");
    EXPECT_EQ(copy.Written(), 2);
    EXPECT_EQ(copy.Committed(), 1);
    EXPECT_EQ(copy.Rollback(), 1);
    EXPECT_EQ(copy.NewRecord().IntegerCount(), 36);
}

// Writers on several threads each add and commit; every record arrives once.
TEST(ResultsStoreThreadsTest, SeveralWritersLoseNothing)
{
    ResultsStore store;
    ASSERT_TRUE(init_results_store(store, 8000));
    constexpr int kThreads = 8;
    constexpr int kEach = 1000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&store, t]
            {
                for (int i = 0; i < kEach; ++i)
                {
                    // The values run from 0 to 7999 without repeating, so a lost record leaves a
                    // gap that can be found.
                    store.AddRecord(RecordOf(t * kEach + i));
                    // Commits after every 50 additions, while other threads may be in the middle
                    // of theirs. The last one falls on i = 999, since 999 % 50 is 49.
                    if (i % 50 == 49)
                        store.Commit();
                }
            });
    for (auto& t : threads)
        t.join();
    store.Commit();
    std::set<int> seen;
    // The set ignores duplicates, so its size shows that none is missing, and the committed count
    // below shows that none was stored twice.
    store.ForEachCommitted([&seen](const ResultRecord& r) { seen.insert(r.Int(0)); });
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kEach));
    EXPECT_EQ(store.Committed(), kThreads * kEach);
}

} // namespace
