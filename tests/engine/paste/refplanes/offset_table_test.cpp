// The offset table: its probe path, its sizes, values kept per vendor, a
// table too full for a name; and the reference-plane file's text both ways.

#include "engine/paste/refplanes/RefFileText.h"
#include "engine/paste/refplanes/RefPlaneOffsetTable.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace
{

// Names of `count` distinct locations that all hash to one slot.
std::vector<std::string> CollidingNames(const RefPlaneOffsetTable& table, std::size_t count)
{
    std::vector<std::string> names;
    // "R0" hashes to its own slot, so it is the first name found, and SlotOnPath can start from
    // the same name.
    const std::uint32_t target = table.Hash("R0");
    // Tries R0, R1, R2 and so on until enough names share the slot; the loop has no other end.
    for (int i = 0; names.size() < count; ++i)
    {
        const std::string name = "R" + std::to_string(i);
        if (table.Hash(name) == target)
            names.push_back(name);
    }
    return names;
}

// The slot of a name as the table's own probe path finds it.
std::uint32_t SlotOnPath(const RefPlaneOffsetTable& table, int steps)
{
    std::uint32_t slot = table.Hash("R0");
    // The step number goes into Probe together with the slot reached so far, so the squares add up
    // along the path: 1, then 5, then 14 slots past the start.
    for (int k = 1; k <= steps; ++k)
        slot = table.Probe(slot, static_cast<std::uint32_t>(k));
    return slot;
}

} // namespace

TEST(RefPlaneOffsetTable, CollidingNamesStepByOneFourNineAndAreCounted)
{
    RefPlaneOffsetTable table(10007);
    const auto names = CollidingNames(table, 4);
    const std::uint32_t h = table.Hash(names[0]);
    EXPECT_EQ(SlotOnPath(table, 1), (h + 1) % 10007);
    EXPECT_EQ(SlotOnPath(table, 2), (h + 1 + 4) % 10007);
    EXPECT_EQ(SlotOnPath(table, 3), (h + 1 + 4 + 9) % 10007);
    // Name i finds the i names before it on its path, so the four inserts add 0, 1, 2 and 3
    // collisions, 6 in total.
    std::uint32_t expectedCollisions = 0;
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        ASSERT_TRUE(table.Insert(names[i], "p1", static_cast<int>(i) * 10, 1, 0));
        expectedCollisions += static_cast<std::uint32_t>(i);
        EXPECT_EQ(table.Collisions(), expectedCollisions);
    }
    // Values 0, 10, 20 and 30 tell the names apart, so a look-up that stopped at the wrong slot of
    // the shared path would show.
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(table.Lookup(names[i], 0), static_cast<int>(i) * 10);
    EXPECT_EQ(table.EntryCount(), 4);
    // A second sample of one name averages and adds no entry.
    ASSERT_TRUE(table.Insert(names[0], "other", 5, 1, 0));
    EXPECT_EQ(table.EntryCount(), 4);
    EXPECT_EQ(table.Lookup(names[0], 0), 2); // (0 + 5) / 2
    EXPECT_EQ(table.Lookup("missing", 0), 0);
}

TEST(RefPlaneOffsetTable, SizesFollowTheBoardsLocationCount)
{
    // The pairs sit on both sides of the limits: 10000 locations still use 10007 slots while 10001
    // move to 20011, and a board without locations gets the smallest size.
    const std::vector<std::pair<int, int>> cases{{0, 10007},     {10000, 10007}, {10001, 20011},
                                                 {20001, 30011}, {30001, 40009}, {40001, 50021},
                                                 {50000, 50021}};
    for (const auto& [locations, size] : cases)
        EXPECT_EQ(RefPlaneTableSizeFor(locations), size) << locations;
}

TEST(RefPlaneOffsetTable, AFullProbePathGrowsTheTableAndKeepsEveryValue)
{
    // Seven slots cannot hold 40 names, so Insert has to grow the table on the way and still
    // return true.
    RefPlaneOffsetTable table(7);
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(table.Insert("L" + std::to_string(i), "t", i - 20, i, 0));
    EXPECT_GT(table.Growths(), 0);
    EXPECT_GT(table.Size(), 40);
    // The values run from -20 to 19. L20 stores 0, the same answer as for a missing name, so the
    // entry count below is what shows that it was kept.
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(table.Lookup("L" + std::to_string(i), 0), i - 20) << i;
    EXPECT_EQ(table.EntryCount(), 40);
}

TEST(RefPlaneOffsetTable, ValuesAreKeptPerVendor)
{
    RefPlaneOffsetTable table(10007);
    // Vendor 0 lacks R2: vendor 1's values stay its own.
    table.Insert("R1", "p", 11, 0, 0);
    table.Insert("R1", "p", 21, 0, 1);
    table.Insert("R2", "p", 22, 0, 1);
    EXPECT_EQ(table.Lookup("R1", 0), 11);
    EXPECT_EQ(table.Lookup("R1", 1), 21);
    EXPECT_EQ(table.Lookup("R2", 0), 0);
    EXPECT_EQ(table.Lookup("R2", 1), 22);
    // A negative vendor number is refused, not stored under some other vendor.
    EXPECT_FALSE(table.Insert("R3", "p", 1, 0, -1));
}

TEST(RefFileText, WritesAveragesTheHeaderAndAnEmptyTable)
{
    RefPlaneRecord record("acme", "01/02/26 10:11:12");
    // Slot 0 is written as Fid1: the file counts fiducials from 1 and the record from 0.
    record.AddMean(120, 0);
    record.AddKurtosis(2.5, 0);
    RefPlaneOffsetTable empty(10007);
    // With no entries the average is written as 0 and the offsets section goes straight to the
    // collision line.
    const std::string none = RefFileText(record, empty, 0, {});
    EXPECT_NE(none.find("#QM72 Reference Plane File\r\n\r\n#Vendor acme\r\n#Date 01/02/26 "
                        "10:11:12\r\n#RefPlaneAverage 0\r\n#MeanGreyLevelAtFid1 120\r\n"),
              std::string::npos);
    EXPECT_NE(none.find("#KurtOfGreyAtFid1 2.5\r\n"), std::string::npos);
    EXPECT_NE(none.find("#FidHeights 0 0 0 0 \r\n\r\n#Start of Ref Offsets\r\n#RefDes "
                        "Collisions 0\r\n"),
              std::string::npos);

    RefPlaneOffsetTable table(10007);
    // The first offset averages to (10 + 13) / 2 = 11. The second averages to (-4 - 6) / 2 = -5,
    // and the file gets 0 because a negative second value is not written.
    table.Insert("R1", "pad", 10, -4, 0);
    table.Insert("R1", "pad", 13, -6, 0);
    table.Insert("R9", "pad", 99, 9, 1); // another vendor's: not in this file
    const std::string text = RefFileText(record, table, 0, {});
    EXPECT_NE(text.find("#Start of Ref Offsets\r\nd R1 pad 11 0\r\n#RefDes Collisions"),
              std::string::npos);
}

TEST(RefFileText, ReadsWhatItWroteAndSkipsMalformedItems)
{
    RefPlaneRecord record("", "");
    RefPlaneOffsetTable table(10007);
    // Mixes good items with broken ones: a median that is no number, R2 with a value missing, R3
    // with a number too large for an int, and a name of 2000 characters. The last line has no line
    // end and must still be read.
    const std::string text = "#QM72 Reference Plane File\r\n\r\n#Vendor Big Board Co\r\n"
                             "#Date 01/02/26 10:11:12\r\n#MeanGreyLevelAtFid2 77\r\n"
                             "#SkewOfGreyAtFid1 -0.75\r\n#MedianGreyLevelAtFid1 x12\r\n"
                             "#Start of Ref Offsets\r\n"
                             "d R1 pad -35 9999\r\nd R2 pad 7\r\nd R3 pad 99999999999 1\r\n"
                             "d R4 pad 5 510\r\nd " +
                             std::string(2000, 'x') + " pad 1 1\r\nd R5 pad 6 -1";
    // The result 4 matches the four broken items. R1 and R5 are not among them: their second
    // values, 9999 and -1, lie outside 0 to 510 and are replaced by 0, but the entries stay.
    EXPECT_EQ(ReadRefText(text, record, table, 2, 510), 4);
    // The vendor's name ends at the first space, whereas the date keeps its space.
    EXPECT_EQ(record.GetName(), "Big");
    EXPECT_EQ(record.GetDate(), "01/02/26 10:11:12");
    EXPECT_EQ(record.GetMean(1), 77);
    EXPECT_DOUBLE_EQ(record.GetSkewness(0), -0.75);
    EXPECT_EQ(record.GetMedian(0), 0);
    EXPECT_EQ(table.Lookup("R1", 2), -35);
    EXPECT_EQ(table.EntryCount(), 3); // R1, R4, R5
    RefPlaneOffsetTable::Averages averages;
    ASSERT_TRUE(table.First(2, averages));
    std::vector<std::pair<std::string, int>> seconds;
    // First has already filled in an entry, so the body runs before Next is asked for another one.
    do
        seconds.emplace_back(averages.name, averages.second);
    while (table.Next(2, averages));
    // Entries come in the table's own order, which follows the hash, so they are sorted before
    // comparing.
    std::sort(seconds.begin(), seconds.end());
    EXPECT_EQ(seconds,
              (std::vector<std::pair<std::string, int>>{{"R1", 0}, {"R4", 510}, {"R5", 0}}));
}
