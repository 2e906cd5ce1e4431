// The pyramid feeder statistics: the configuration line, the keys a location
// is recorded under, what a missing part counts, the report's schedule,
// lines and file numbers (wrapping after the limit), the command after a
// report (by argument list), and a table whose every slot is taken.

#include "ReportsFixture.h"

#include "platform/time/Clock.h"

#include <filesystem>

using PyramidReport = ReportsFixture;

namespace
{

// Records one location with fixed part number, fourth key and remaining values, so a test names
// only what it varies. Under which keys it is stored depends on the flags of the configuration
// line read before.
void Location(const char* feeder, int x, int y, int flags = 0, const char* type = "r0805")
{
    add_pyramid_record(feeder, x, y, 0, flags, type, "PN1", "R1", 100, 200, 300);
}

} // namespace

// The third number has two uses. From 1 to 9 it sets the badness mode and keeps the limit; above
// 10 it is the limit of file numbers, as 200 here. The last line gives 10, which is neither, so
// the limit goes from 200 back to 5120.
TEST_F(PyramidReport, TheConfigurationLineAndItsDefaults)
{
    EXPECT_EQ(get_pyramid_flags(), 0) << "off until a line is read";
    EXPECT_EQ(get_pyramid_period(), 10);
    EXPECT_EQ(get_pyramid_limit(), 5120);
    parse_pyramid_config_line("y 6 4 200 0 pyrcmd");
    PyramidSettings s = get_pyramid_settings();
    EXPECT_EQ(s.flags, 6);
    EXPECT_EQ(s.period, 4);
    EXPECT_EQ(s.limit, 200);
    EXPECT_EQ(s.badnessMode, 0);
    EXPECT_EQ(s.command, "pyrcmd");
    parse_pyramid_config_line("y 1 2 3");
    s = get_pyramid_settings();
    EXPECT_EQ(s.badnessMode, 3) << "1 to 9 is the badness mode";
    EXPECT_EQ(s.limit, 200) << "and leaves the limit";
    parse_pyramid_config_line("y 1 2 7");
    parse_pyramid_config_line("y 1 2 10");
    EXPECT_EQ(get_pyramid_limit(), 5120) << "a limit of 10 or below is the default";
}

// Flags 14 = 2 + 4 + 8 add records for the type, the part number and the fourth key to those of
// the feeder. The feeder key is stored whole, up to the '-' and up to the '_', so one location
// adds its x of 10 to three records.
TEST_F(PyramidReport, AKeyWithADashAndAnUnderscoreIsRecordedThreeTimes)
{
    parse_pyramid_config_line("y 14 10");
    EXPECT_EQ(add_pyramid_record("M1-F2_3", 10, 20, 0, 0, "r0805", "PN1", "R1", 0, 0, 0), 1);
    for (const char* key : {"M1-F2_3", "M1", "M1-F2"})
    {
        const PyramidKeyRecord r = find_pyramid_record(key);
        EXPECT_EQ(r.key, key);
        EXPECT_EQ(r.category, kPyramidFeeder) << key;
        EXPECT_EQ(r.n, 1) << key;
        EXPECT_EQ(r.sumX, 10) << key;
    }
    EXPECT_EQ(find_pyramid_record("r0805").category, kPyramidType);
    EXPECT_EQ(find_pyramid_record("PN1").category, kPyramidPartNumber);
    EXPECT_EQ(find_pyramid_record("R1").category, kPyramidFourthKey);

    parse_pyramid_config_line("y 1 10");
    // Without this the PN1 record of the first half would still be found and the last check would
    // fail.
    clear_pyramid_records();
    Location("F_9", 1, 1);
    EXPECT_EQ(find_pyramid_record("F").n, 1) << "the part before the '_'";
    EXPECT_TRUE(find_pyramid_record("PN1").key.empty()) << "no part-number records without bit 2";
}

// Three locations count as inspections, but flag 0x1 (missing) and the type beginning with 'd'
// keep the first two out of the offsets. So n is 1, sumX is 30 and sumYY is 40 * 40 = 1600. The
// two with flags set are the failures, and bitCounts is indexed by bit position: 0x1 occurs once
// at index 0, 0x4 twice at index 2.
TEST_F(PyramidReport, AMissingPartCountsButAddsNoOffsets)
{
    parse_pyramid_config_line("y 1 10");
    Location("F1", 50, 60, 0x1 | 0x4);
    Location("F1", 10, 20, 0, "d-type");
    Location("F1", 30, 40, 0x4);
    EXPECT_EQ(add_pyramid_record("F1", 1, 1, 0, 0, "n-type", "", "", 0, 0, 0), 0)
        << "a type beginning with 'n' is not recorded";
    const PyramidKeyRecord r = find_pyramid_record("F1");
    EXPECT_EQ(r.n, 1) << "only the present part of an ordinary type has offsets";
    EXPECT_EQ(r.sumX, 30);
    EXPECT_EQ(r.sumYY, 1600);
    EXPECT_EQ(r.inspections, 3);
    EXPECT_EQ(r.failures, 2);
    EXPECT_EQ(r.bitCounts[0], 1);
    EXPECT_EQ(r.bitCounts[2], 2);

    parse_pyramid_config_line("y 0 10");
    EXPECT_EQ(add_pyramid_record("F2", 1, 1, 0, 0, "r", "", "", 0, 0, 0), 0) << "report off";
}

// Boards are counted from 0, so a report is due when board + 1 is a multiple of the period: 9 + 1
// = 10. Thirty boards give three files, and the last number is also kept in the log so that the
// numbering can go on from there.
TEST_F(PyramidReport, PeriodTenReportsOnBoardsNineNineteenAndTwentyNine)
{
    parse_pyramid_config_line("y 1 10");
    for (int board = 0; board < 30; ++board)
    {
        Location("F1", 10, 20);
        const int written = save_pyramid_report(board);
        const bool due = board == 9 || board == 19 || board == 29;
        EXPECT_EQ(written > 0, due) << "board " << board;
    }
    EXPECT_TRUE(std::filesystem::exists("rep/pyr003.txt"));
    EXPECT_FALSE(std::filesystem::exists("rep/pyr004.txt"));
    EXPECT_EQ(get_pyramid_file_number(), 3);
    EXPECT_EQ(ReadAll("log/last_pyramid_file.txt"), "!\n! Last Pyramid file written\n!\np 3 10\n");
    // Boards 20-29: ten samples each report, the table cleared in between.
    EXPECT_EQ(LineOf("rep/pyr003.txt", "df F1")[8], "10");
}

// Period 1 makes board 0 due at once. F1 has x values 10 and 20: mean 15, and sigma sqrt((25 + 25)
// / 1) = 7.07 with the divisor n - 1, printed as 7. Badness uses the unrounded sigma: 15 + 0 + 2 *
// 7.07 = 29.14, printed as 29. F2's only part is missing, so it has no mean and gets no line.
TEST_F(PyramidReport, TheReportLinesAndTheCommandAfterIt)
{
    parse_pyramid_config_line("y 1 1 0 0 pyrcmd");
    Location("F1", 10, 0);
    Location("F1", 20, 0, 0x2);
    Location("F2", -4, 6, 0x1);
    ASSERT_EQ(save_pyramid_report(0), 1) << "F2 has no sample to report";
    const std::string text = ReadAll("rep/pyr001.txt");
    EXPECT_EQ(text.rfind("h1 BOARD.vew ", 0), 0u) << text;
    EXPECT_NE(text.find("\nh3 qm72\nhelp: Feeder     X_M"), std::string::npos);
    const std::vector<std::string> f1 = LineOf("rep/pyr001.txt", "df F1");
    ASSERT_EQ(f1.size(), 18u);
    EXPECT_EQ(f1[2], "15") << "mean x";
    EXPECT_EQ(f1[3], "7") << "sample sigma x";
    EXPECT_EQ(f1[8], "2") << "samples";
    EXPECT_EQ(f1[9], "2") << "inspections";
    EXPECT_EQ(f1[10], "29") << "badness |15| + |0| + 2 (7.07 + 0)";
    EXPECT_EQ(f1[11], "1") << "failures";
    EXPECT_TRUE(LineOf("rep/pyr001.txt", "df F2").empty());
    ASSERT_EQ(started_.size(), 1u);
    EXPECT_EQ(started_[0].program, "pyrcmd");
    EXPECT_EQ(started_[0].arguments, std::vector<std::string>{"rep/pyr001.txt"});
    EXPECT_TRUE(find_pyramid_record("F1").key.empty()) << "records cleared after the report";

    // The third number 1 now selects badness mode 1. The new F1 line rests on the single sample
    // (10, 0), because the first report cleared the table.
    parse_pyramid_config_line(("y 1 1 1 0 " + missing_).c_str());
    Location("F1", 10, 0);
    EXPECT_EQ(save_pyramid_report(0), 1) << "a command that does not start loses no report";
    EXPECT_EQ(LineOf("rep/pyr002.txt", "cf F1"), (std::vector<std::string>{"cf", "F1", "10"}))
        << "badness mode 1";
}

// Number 5119 in the log makes 5120 the next, which is still allowed since the default limit is
// included; after it comes 1. Asking for the next number does not use it up, as the report that
// follows is still written as 5120. Names are padded to three digits, so a fourth digit simply
// makes the name longer.
TEST_F(PyramidReport, TheFileNumberWrapsAfterTheLimit)
{
    std::filesystem::create_directories("log");
    std::ofstream("log/last_pyramid_file.txt") << "!\n! Last Pyramid file written\n!\np 5119 1\n";
    parse_pyramid_config_line("y 1 1");
    EXPECT_EQ(get_next_pyramid_file_number(), 5120);
    Location("F1", 1, 1);
    ASSERT_EQ(save_pyramid_report(0), 1);
    EXPECT_TRUE(std::filesystem::exists("rep/pyr5120.txt"));
    EXPECT_EQ(get_next_pyramid_file_number(), 1);
    Location("F1", 1, 1);
    ASSERT_EQ(save_pyramid_report(0), 1);
    EXPECT_TRUE(std::filesystem::exists("rep/pyr001.txt"));

    std::ofstream("log/last_pyramid_file.txt") << "p 2147483647 1\n";
    // The reset comes after the file is written, so that the number is read from it again. Adding
    // 1 to 2147483647 would overflow an int, hence the range check on what is read.
    reset_pyramid_report(Recorder());
    EXPECT_GE(get_next_pyramid_file_number(), 1) << "a huge number read stays in range";
    EXPECT_LE(get_next_pyramid_file_number(), 5120);
}

// The bytes of "All" are 0x41, 0x6C and 0x6C, taken as one little-endian number: 7105601, plus 30,
// modulo the slot count. The two long keys agree in their first 20 letters, a to t, and so begin
// probing at the same slot.
TEST_F(PyramidReport, KeysCollideAndAFullTableDropsTheSample)
{
    EXPECT_EQ(pyramid_home_slot("All"), (0x006C6C41 + 30) % kPyramidSlots);
    EXPECT_EQ(pyramid_home_slot("abcdefghijklmnopqrst-longer"),
              pyramid_home_slot("abcdefghijklmnopqrst-other"))
        << "only the first 20 bytes are hashed";
    // One distinct key for each slot fills the table completely. From then on a new key can find
    // no free slot, and its search has to stop after one round instead of circling for ever.
    for (int i = 0; i < kPyramidSlots; ++i)
        accumulate_pyramid_data(("k" + std::to_string(i)).c_str(), 1, 1, 0, 0, "r", 1, 0, 0, 0);
    EXPECT_EQ(find_pyramid_record("k3028").n, 1) << "probing reaches the last free slot";
    accumulate_pyramid_data("late", 1, 1, 0, 0, "r", 1, 0, 0, 0);
    EXPECT_TRUE(find_pyramid_record("late").key.empty()) << "dropped, and the probe ended";
    accumulate_pyramid_data("k7", 1, 1, 0, 0, "r", 1, 0, 0, 0);
    EXPECT_EQ(find_pyramid_record("k7").n, 2) << "a known key still finds its slot";

    // The table is still full here; without clearing it the long key would be dropped like "late".
    clear_pyramid_records();
    const std::string longKey(300, 'x');
    accumulate_pyramid_data(longKey.c_str(), 1, 1, 0, 0, "r", 1, 0, 0, 0);
    EXPECT_EQ(find_pyramid_record(std::string(kPyramidKeyLimit, 'x')).n, 1) << "cut to 127";
}

// The fourth number is an interval of 5 minutes, or 300 seconds, and it replaces the period:
// boards 9 and 19 would be due by period 10 but give nothing, while board 3 reports once 299 + 1
// seconds have passed. The next 300 seconds run from that report.
TEST_F(PyramidReport, AnIntervalReportsOnceItsMinutesHavePassed)
{
    kyv::timing::TestClock clock(0.0, kyv::timing::WallTime{std::chrono::seconds(1700000000)});
    kyv::timing::ScopedClock installed(clock);
    parse_pyramid_config_line("y 1 10 0 5");
    Location("F1", 1, 1);
    EXPECT_EQ(save_pyramid_report(9), 0) << "the first call starts the interval";
    clock.Advance(std::chrono::seconds(299));
    EXPECT_EQ(save_pyramid_report(19), 0) << "the period is not used";
    clock.Advance(std::chrono::seconds(1));
    EXPECT_EQ(save_pyramid_report(3), 1);
    // The report emptied the table, so a new sample is needed for the next one to have a line to
    // write.
    Location("F1", 1, 1);
    clock.Advance(std::chrono::seconds(299));
    EXPECT_EQ(save_pyramid_report(4), 0) << "counted from the last report";
    clock.Advance(std::chrono::seconds(1));
    EXPECT_EQ(save_pyramid_report(5), 1);
}
