// The PAS records: the reader's rules and bounds, the correction of a
// deposit by column, type and orientation, the older functions over the
// engine's table, and a reader that keeps a consistent table while the
// records are replaced.

#include "engine/frame/legacy/OlderCodeFolder.h"

#include "engine/paste/calibration/pas/PasCalibration.h"
#include "engine/paste/calibration/pas/PasRecords.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

namespace
{

// Follows PAS records from their text form to a corrected deposit. The PasCorrection tests parse
// literals with Table and compare what Corrected returns, while the PasRecordsFile tests look at
// the parsed table and the notes that come with it. The PasTableFile tests write a real file and
// go through the older functions and the engine's shared table, including a reload under a running
// reader. Because that table is shared, its fixture resets it around each test.
PasRecordTable Table(const std::string& text)
{
    return ParsePasRecords(text).table;
}

// The values are taken by copy, so each call starts from the same deposit: height 1000, area and
// volume 105, offsets 0. An expected result can therefore be read as 1000 minus the height
// correction.
PasValues Corrected(const PasRecordTable& table, const char* type, int orientation, int column,
                    PasValues values = {1000, 105, 105, 0, 0})
{
    ApplyPasRecords(table, type, orientation, column, values);
    return values;
}

// A "p" line gives column, height, area, volume, x and y. Heights and volumes are in tenths of the
// unit corrected, so 50 at column 100 takes 5 off the height.
const char* const kTwoPoints = "t pa_0100x0100f000 0 7\n"
                               "p 100 50 10500 50 2 -3\n"
                               "p 300 150 50 0 4 -1\n"
                               "e\n";

TEST(PasCorrection, HeightIsInterpolatedBetweenPointsAndExtrapolatedBeyondThem)
{
    const PasRecordTable table = Table(kTwoPoints);
    const struct
    {
        // At 200 the height value is halfway between 50 and 150, so 100 / 10 = 10 comes off 1000.
        // Past the last point the slope goes on: 400 gives 150 + 50 = 200, hence 980. Before the
        // first point there is no slope, and its value is held, so columns 50 and 1 both give 995.
        int column;
        int height;
    } cases[] = {{200, 990}, {100, 995}, {50, 995}, {1, 995}, {400, 980}, {300, 985}};
    for (const auto& c : cases)
        EXPECT_EQ(Corrected(table, "pa_0100x0100f000", 0, c.column).height, c.height) << c.column;
}

TEST(PasCorrection, AreaAboveFiveThousandIsARatioBelowItASubtraction)
{
    const PasRecordTable table = Table("t pa_a 0 0\np 100 0 10500 50 0 0\ne\n"
                                       "t pa_b 0 0\np 100 0 0 0 0 0\ne\n");
    const PasValues ratio = Corrected(table, "pa_a", 0, 100);
    EXPECT_EQ(ratio.area, 100);   // 105 x 10000 / 10500
    EXPECT_EQ(ratio.volume, 100); // 105 - 50 / 10
    // An area value of 0 falls on the subtraction side and takes nothing off. Treated as a ratio,
    // it would be a division by zero.
    const PasValues none = Corrected(table, "pa_b", 0, 100);
    EXPECT_EQ(none.area, 105);
    EXPECT_EQ(none.volume, 105);
}

TEST(PasCorrection, OffsetsAreTenTimesTheInterpolatedValue)
{
    const PasRecordTable table = Table(kTwoPoints);
    const PasValues at200 = Corrected(table, "pa_0100x0100f000", 0, 200, {0, 0, 0, 1000, 1000});
    // The correction is subtracted, so a negative value in the record raises the offset: x
    // averages 3 and loses 30, y averages -2 and gains 20.
    EXPECT_EQ(at200.x, 1000 - 30); // 10 x (2 x 100 + 4 x 100) / 200
    EXPECT_EQ(at200.y, 1000 + 20); // 10 x (-3 x 100 + -1 x 100) / 200
    const PasValues first = Corrected(table, "pa_0100x0100f000", 0, 100, {0, 0, 0, 0, 0});
    EXPECT_EQ(first.x, -20);
    EXPECT_EQ(first.y, 30);
}

// Column 0 and kPasImageColumns itself are both outside, so the last corrected column is
// kPasImageColumns - 1.
TEST(PasCorrection, OnlyColumnsInsideTheImageAreCorrected)
{
    const PasRecordTable table = Table(kTwoPoints);
    EXPECT_EQ(Corrected(table, "pa_0100x0100f000", 0, 0).height, 1000);
    EXPECT_EQ(Corrected(table, "pa_0100x0100f000", 0, kPasImageColumns).height, 1000);
    EXPECT_EQ(Corrected(table, "pa_0100x0100f000", 0, -5).height, 1000);
    EXPECT_NE(Corrected(table, "pa_0100x0100f000", 0, kPasImageColumns - 1).height, 1000);
}

TEST(PasCorrection, RecordsAreFoundExactlyThenByNearestSizeThenByTheLastStarRecord)
{
    // Each record has its own height value, so the result tells which one was chosen: 10 gives
    // 999, 20 gives 998, 30 gives 997, 40 gives 996 and 50 gives 995. Keep the values distinct
    // when adding records.
    const PasRecordTable table = Table("t pa_0100x0100f000 270 0\np 100 10 0 0 0 0\ne\n"
                                       "t pa_0200x0100f000 270 0\np 100 20 0 0 0 0\ne\n"
                                       "t pa_0120x0300f000 270 0\np 100 30 0 0 0 0\ne\n"
                                       "t *star1 0 0\np 100 40 0 0 0 0\ne\n"
                                       "t *star2 90 0\np 100 50 0 0 0 0\ne\n");
    // Exact: from the fourth character on, at the same orientation.
    EXPECT_EQ(Corrected(table, "pb_0200x0100f000", 270, 100).height, 998);
    // Nearest: 120 wide, 300 high is nearer to 130 x 290 than 100 x 100.
    EXPECT_EQ(Corrected(table, "pa_0130x0290f000", 270, 100).height, 997);
    // 275 rounds toward zero to 270 for the nearest (no exact record).
    EXPECT_EQ(Corrected(table, "pa_0190x0100f000", 275, 100).height, 998);
    // No record at 180: the last "*" record of another orientation.
    EXPECT_EQ(Corrected(table, "pa_0100x0100f000", 180, 100).height, 995);
    // No record at all: nothing.
    EXPECT_EQ(Corrected(Table(""), "pa_0100x0100f000", 0, 100).height, 1000);
}

TEST(PasRecordsFile, ZeroTypesTakeZAndStillMatchExactly)
{
    const PasRecordsRead read = ParsePasRecords("! comment, with commas\n"
                                                "t,pa_0100x0100f000,0,0\n"
                                                "p,100,50,0,0,0,0\n"
                                                "p,300,150,0,0,0,0\n"
                                                "e\n");
    ASSERT_EQ(read.table.records.size(), 1u);
    // The first letter has become z, yet the lookup below still asks for the pa_ name. It succeeds
    // because names are compared from the fourth character on.
    EXPECT_EQ(read.table.records[0].typeName, "za_0100x0100f000");
    EXPECT_EQ(read.table.zeroTypes, 1);
    EXPECT_EQ(Corrected(read.table, "pa_0100x0100f000", 0, 200).height, 990);
}

TEST(PasRecordsFile, RecordsPointsAndNamesAreBounded)
{
    // The inputs must stay larger than the limits: 60 letters against kPasMaxNameChars and 25
    // points against kPasMaxPoints. If either limit is raised past them, nothing is cut and the
    // size checks fail.
    std::string text = "p 1 1 1 1 1 1\nt " + std::string(60, 'n') + " 0 0\n";
    for (int i = 0; i < 25; ++i)
        text += "p " + std::to_string(i) + " 1 1 1 1 1\n";
    text += "e\nt unfinished 0 0\np 1 1 1 1 1 1\n";
    const PasRecordsRead read = ParsePasRecords(text);
    ASSERT_EQ(read.table.records.size(), 1u); // the unfinished record is not added
    EXPECT_EQ(read.table.records[0].typeName.size(), kPasMaxNameChars);
    EXPECT_EQ(read.table.records[0].points.size(), kPasMaxPoints);
    EXPECT_GE(read.notes.size(), 3u); // the lone point, the name, the points cut

    std::string many;
    // Five records more than fit, so the surplus must be dropped with a note rather than stored.
    for (std::size_t i = 0; i < kPasMaxRecords + 5; ++i)
        many += "t pa_" + std::to_string(i) + " 0 0\ne\n";
    const PasRecordsRead full = ParsePasRecords(many);
    EXPECT_EQ(full.table.records.size(), kPasMaxRecords);
    EXPECT_FALSE(full.notes.empty());
}

TEST(PasRecordsFile, ValuesBeyondAnIntAreRefusedAndExtremesDoNotOverflow)
{
    const PasRecordsRead read =
        ParsePasRecords("t pa_x 0 0\np 1 99999999999 1 1 1 1\n"
                        "p -2147483648 2147483647 2147483647 -2147483648 2147483647 -2147483648\n"
                        "p 2147483647 -2147483648 -2147483648 2147483647 -2147483648 2147483647\n"
                        "e\n");
    ASSERT_EQ(read.table.records.size(), 1u);
    // The line holding 99999999999 is dropped as a whole, so two of the three points remain.
    EXPECT_EQ(read.table.records[0].points.size(), 2u);
    PasValues values{2147483647, -2147483647, 5, 2147483647, -2147483647};
    // Column 1000 lies between the two points, whose columns are 4294967295 apart, more than an
    // int can hold. No result is compared; the test asks only that the arithmetic completes, which
    // an overflow sanitizer makes a strict check.
    ApplyPasRecords(read.table, "pa_x", 0, 1000, values); // saturates, never wraps
    SUCCEED();
}

class PasTableFile : public kyv::testing::OlderCodeFolder
{
protected:
    PasTableFile() { Reset(); }
    ~PasTableFile() override { Reset(); }
    static void Reset()
    {
        older_pas_table().SetOn(false);
        older_pas_table().Publish(std::make_shared<const PasRecordTable>());
    }
    static void WriteRecords(const std::string& text)
    {
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before a load reads it. An existing file is replaced.
        std::ofstream(kPasRecordsFile, std::ios::binary) << text;
    }
};

TEST_F(PasTableFile, TheFlagGatesTheCorrectionAndIsAnnounced)
{
    WriteRecords(kTwoPoints);
    EXPECT_EQ(load_pas_calibration_records(), 1);
    int h = 1000, a = 105, v = 105, x = 0, y = 0;
    apply_pas_correction("pa_0100x0100f000", 0, 200, &h, &a, &v, &x, &y);
    EXPECT_EQ(h, 1000); // the flag is clear
    // 3 switches the flag on and 2, further down, switches it off, so a nonzero argument is not
    // enough to set it.
    set_pas_calibration(3);
    EXPECT_EQ(get_pas_calibration(), 1);
    EXPECT_TRUE(is_scan_calibration_available());
    EXPECT_TRUE(console_->Saw("Set PAS calibration to 1"));
    apply_pas_correction("pa_0100x0100f000", 0, 200, &h, &a, &v, &x, &y);
    // The earlier call left h at 1000, so this is one correction of 10 and not two added together.
    EXPECT_EQ(h, 990);
    set_pas_calibration(2);
    EXPECT_EQ(get_pas_calibration(), 0);
}

TEST_F(PasTableFile, AMissingFileKeepsTheRecordsInForce)
{
    WriteRecords(kTwoPoints);
    ASSERT_EQ(load_pas_calibration_records(), 1);
    std::filesystem::remove(kPasRecordsFile);
    // The result is -1 and not 0, and the table published by the first load stays in place.
    EXPECT_EQ(load_pas_calibration_records(), -1);
    EXPECT_EQ(older_pas_table().Records()->records.size(), 1u);
}

// Two tables whose corrections differ in every value: a reader must see one
// or the other, never a mixture, while the records are reloaded.
TEST_F(PasTableFile, AReaderKeepsAConsistentTableWhileTheRecordsReload)
{
    const std::string first = "t pa_r 0 0\np 100 100 100 100 100 100\ne\n";
    const std::string second = "t pa_r 0 0\np 100 200 200 200 200 200\ne\n";
    older_pas_table().SetOn(true);
    WriteRecords(first);
    // The flag is on and a first table is loaded before the thread starts. Otherwise the reader
    // could see uncorrected zeros and count them as a mixture.
    load_pas_calibration_records();
    std::atomic<bool> stop{false};
    std::atomic<int> mixed{0};
    std::thread reader(
        [&]
        {
            while (!stop.load())
            {
                PasValues values{0, 0, 0, 0, 0};
                older_pas_table().Apply("pa_r", 0, 100, values);
                // Starting from 0, a record value of 100 gives a height of -100 / 10 = -10 and an
                // x of -10 x 100 = -1000. The second table gives twice that, so a height from one
                // and an x from the other match neither test.
                const bool one = values.height == -10 && values.x == -1000;
                const bool two = values.height == -20 && values.x == -2000;
                if (!one && !two)
                    ++mixed;
            }
        });
    for (int i = 0; i < 200; ++i)
    {
        // Even rounds write the second table and odd rounds the first, so each reload changes the
        // records. Writing and loading share this thread, so a load does not meet a half-written
        // file.
        WriteRecords(i % 2 ? first : second);
        load_pas_calibration_records();
    }
    stop = true;
    reader.join();
    EXPECT_EQ(mixed.load(), 0);
}

} // namespace
