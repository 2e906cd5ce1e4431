// The board-wide tables the older results code builds from its records stop
// at their stated sizes, and the off-centre test takes its limit only inside
// its range and counts a box exactly at the limit as centred.

#include "LocationRecords.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/startup/ProcessObjects.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/results/ResultsStore.h"
#include "engine/results/legacy/StoreEntries.h"
#include "engine/results/legacy/locations/SplitComponents.h"
#include "engine/results/legacy/module/RecordFields.h"
#include "engine/results/legacy/module/ResultsModule.h"
#include "engine/results/legacy/statistics/ResultStatistics.h"
#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace
{

using kyv::results::SetInt;
namespace col = OlderColumn;

// Starts each test with a fresh configuration, module state and store. The store is removed before
// locations_ is destroyed, because its records point there.
class ResultStatistics : public ::testing::Test
{
protected:
    ResultStatistics()
    {
        reset_older_config();
        older_results_module().Reset();
        SetResultsStore(MakeDevicePtr(new ResultsStore, DeleteDevice<ResultsStore>));
        init_results_store(*TheResultsStore(), 512);
    }
    ~ResultStatistics() override
    {
        SetResultsStore({});
        older_results_module().Reset();
        reset_older_config();
    }
    // Collects a record without storing it yet. The returned reference points into a vector, so
    // fill in the columns before the next Add, which may move the records.
    ResultRecord& Add(const std::string& name, const std::string& feeder)
    {
        records_.push_back(
            kyv::testing::RecordOfNewLocation(locations_, name.c_str(), "r0603", feeder.c_str()));
        SetInt(records_.back(), col::Counted, 1);
        SetInt(records_.back(), col::Presence, 1000);
        return records_.back();
    }
    // Sends over the whole of records_ and does not empty it. A test that commits more than once
    // has to clear both the store and records_ first, or the earlier records would be added again.
    void Commit()
    {
        for (const ResultRecord& r : records_)
            TheResultsStore()->AddRecord(r);
        TheResultsStore()->Commit();
    }
    kyv::testing::TempDrives drives_;
    std::deque<Location> locations_;
    std::vector<ResultRecord> records_;
};

// The limit is a percentage of the distance from the centre to the side. At 40 that is 40 pixels
// across and 20 up or down, so 40 is still centred, 41 and -41 are not, and vertically 21 is
// already out. Limits of 5, 95 and 100 lie outside the range and switch the test off: even 99
// pixels count as centred.
TEST_F(ResultStatistics, ABoxIsOffCentreOnlyPastALimitWithinSixToNinetyFour)
{
    // The image size is global, so it is saved here and put back after the loop for later tests.
    const int savedXs = XS, savedYs = YS;
    XS = 200; // 100 pixels from the centre to the side
    YS = 100; // 50 to the top
    const struct
    {
        int limit;
        int pivX;
        int pivY;
        bool offCentre;
    } cases[] = {{40, 40, 0, false}, {40, 41, 0, true},   {40, -41, 0, true}, {40, 0, 20, false},
                 {40, 0, 21, true},  {6, 7, 0, true},     {5, 99, 0, false},  {94, 95, 0, true},
                 {95, 99, 0, false}, {100, 99, 49, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.limit << " " << c.pivX << " " << c.pivY);
        older_config().sweetSpotPercent = c.limit;
        // Index 0 is asked for below, so the store must hold nothing but the record of the current
        // case.
        TheResultsStore()->Clear();
        init_results_store(*TheResultsStore(), 4);
        records_.clear();
        ResultRecord& r = Add("R1", "");
        SetInt(r, col::PivX, c.pivX);
        SetInt(r, col::PivY, c.pivY);
        Commit();
        EXPECT_EQ(is_off_centre(0), c.offCentre);
    }
    XS = savedXs;
    YS = savedYs;
}

// The count includes the empty name, so 98 stencils give 99 names, 99 give 100, and of 100
// stencils the last one, 1099, no longer fits.
TEST_F(ResultStatistics, TheStencilListHoldsAHundredNamesWithTheEmptyOne)
{
    for (const int distinct : {98, 99, 100})
    {
        SCOPED_TRACE(distinct);
        TheResultsStore()->Clear();
        init_results_store(*TheResultsStore(), 512);
        records_.clear();
        for (int i = 0; i < distinct; ++i)
        {
            // The 15th character on differs: the name is its first 14.
            Add("R" + std::to_string(i), "stencil-" + std::to_string(1000 + i) + "ab" + "x");
            // Eight letters, four digits and "ab" make 14 characters. The x and y after them fall
            // away, so both records of a pass share one name. Counting from 1000 keeps the digits
            // four wide.
            Add("C" + std::to_string(i), "stencil-" + std::to_string(1000 + i) + "ab" + "y");
        }
        Commit();
        std::vector<std::string> list;
        const int names = list_stencils(list);
        EXPECT_EQ(names, std::min(distinct + 1, 100));
        ASSERT_EQ(list.size(), static_cast<std::size_t>(names));
        EXPECT_EQ(list.front(), "");
        EXPECT_EQ(list[1], "stencil-1000ab");
        EXPECT_EQ(list.back(), "stencil-" + std::to_string(1000 + names - 2) + "ab");
    }
}

// The table holds parents P0 to P256. Their 257 children and the second child of P0 make the 258
// collected; both children of P257 are left out.
TEST_F(ResultStatistics, ChildOffsetsAreCollectedForAtMost257Parents)
{
    for (int parent = 0; parent < 258; ++parent)
    {
        ResultRecord& child = Add("P" + std::to_string(parent) + "_f1", "");
        SetInt(child, col::TopOffset, parent);
        SetInt(child, col::EndOffset, -parent);
    }
    Add("P0_f2", "");   // a second child of a collected parent still counts
    Add("P257_f2", ""); // the table is full: no room for this parent
    Commit();

    EXPECT_EQ(collect_child_offsets(), 258);
    int x = 0, y = 0;
    child_offset_correction("P256", x, y, "P256_f1");
    EXPECT_EQ(x, 256);
    EXPECT_EQ(y, -256);
    // Cleared so that the 256 of the parent before cannot be mistaken for an answer about P257.
    x = y = 0;
    child_offset_correction("P257", x, y, "P257_f1");
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    ResultRecord last;
    // Records keep the order in which they were added, so index 257 is P257_f1 and 256 is P256_f1.
    // A collected child loses its Counted mark.
    ASSERT_TRUE(TheResultsStore()->CommittedRecord(257, last));
    EXPECT_EQ(kyv::results::IntOf(last, col::Counted), 1) << "a child left out stays counted";
    ASSERT_TRUE(TheResultsStore()->CommittedRecord(256, last));
    EXPECT_EQ(kyv::results::IntOf(last, col::Counted), 0);
}

} // namespace
