/*
 * Checks the older code's time functions against a test clock, so that sleeps take no real time
 * and the expected texts and differences are exact. The fixture puts its clock in place for each
 * test, and a test then sets or advances it. The timestamp functions share one ring of records: it
 * has to be initialised first, stamping fills it, and writing it out empties it again. Those tests
 * write to a temporary folder that stands for drive C, and one of them stamps from several threads
 * at once.
 */
#include "engine/frame/legacy/TimingUtilities.h"
#include "platform/time/Clock.h"
#include "support/installation/TempDrives.h"

#include "support/peers/LocalTime.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using kyv::testing::TempDrives;

namespace
{

class TimingTest : public ::testing::Test
{
protected:
    // The clock has to be declared before the scope that installs it, so that it is built first
    // and outlives its use.
    TimingTest() : scoped(clock) {}
    kyv::timing::TestClock clock{0.0};
    kyv::timing::ScopedClock scoped;
};

TEST_F(TimingTest, DateTextsInBothYearModes)
{
    // The moment is built from local time, so the expected texts hold in any time zone.
    const std::time_t when =
        std::chrono::system_clock::to_time_t(kyv::testing::LocalWallTime(2009, 3, 5, 7, 8, 9));
    clock.SetWallTime(std::chrono::system_clock::from_time_t(when));
    EXPECT_STREQ(format_date_time(when), "05-Mar-2009 07:08:09");
    EXPECT_STREQ(current_date_time(), "05-Mar-2009 07:08:09");
    EXPECT_STREQ(current_time_of_day(), "07:08");
    EXPECT_STREQ(file_date_stamp(), "05-Mar-2009_07:08:09");

    // The second argument selects which bits to change. Bit 2 set to 0 shortens the year to two
    // digits in format_date_time, while the file stamp keeps all four.
    set_date_format(123, 1); // other bits change nothing
    EXPECT_STREQ(format_date_time(when), "05-Mar-2009 07:08:09");
    set_date_format(0, 2);
    EXPECT_STREQ(format_date_time(when), "05-Mar-09 07:08:09");
    EXPECT_STREQ(current_time_of_day(), "07:08");
    EXPECT_STREQ(file_date_stamp(), "05-Mar-2009_07:08:09");
}

// The sleeps return the amount asked for, even where less is slept: 2500 microseconds move the
// clock by 2 ms. wait_seconds differs and returns 1.
TEST_F(TimingTest, SleepsInTheirUnits)
{
    const auto start = clock.SteadyNow();
    EXPECT_EQ(sleep_microseconds(999), 999);
    EXPECT_EQ(clock.SteadyNow(), start); // less than a millisecond: no sleep
    EXPECT_EQ(sleep_microseconds(2500), 2500);
    EXPECT_EQ(clock.SteadyNow() - start, 2ms);
    sleep_milliseconds(8);
    EXPECT_EQ(wait_seconds(3), 1);
    // 3000 s are 3,000,000,000 microseconds, more than the 2,147,483,647 a 32-bit int can hold.
    EXPECT_EQ(sleep_seconds(3000), 3000LL * 1000000); // no overflow past 2147 s
    // The sum of all the sleeps: 2 + 8 + 3000 + 3000000 ms.
    EXPECT_EQ(clock.SteadyNow() - start, 3003010ms);
}

TEST_F(TimingTest, ElapsedCounters)
{
    clock.SetWallTime(std::chrono::system_clock::from_time_t(1000000));
    EXPECT_EQ(current_time(), 1000000);
    // The first call measures from zero and so returns the whole clock time; the next returns just
    // the 7 seconds in between.
    EXPECT_EQ(seconds_since_last_call(), 1000000);
    clock.Advance(7s);
    EXPECT_EQ(seconds_since_last_call(), 7);

    EXPECT_EQ(elapsed_centiseconds(), 0);
    clock.Advance(1230ms);
    EXPECT_EQ(elapsed_centiseconds(), 123);

    // The counter's starting value is left open, so two readings are subtracted: 250 in
    // milliseconds, 250000 in microseconds.
    const int stamp = perf_counter_stamp();
    const double microseconds = perf_counter_microseconds();
    clock.Advance(250ms);
    EXPECT_EQ(perf_counter_stamp() - stamp, 250);
    EXPECT_DOUBLE_EQ(perf_counter_microseconds() - microseconds, 250000.0);
}

TEST_F(TimingTest, TimestampRingAndItsFile)
{
    TempDrives drives;
    const char* path = "c:\\stamps.txt";
    const auto file = drives.DriveC() / "stamps.txt";
    // Stamping before init_timestamps is refused with -1.
    EXPECT_EQ(timestamp_event("before %d", 1), -1);
    EXPECT_EQ(init_timestamps(), 0);
    EXPECT_EQ(write_timestamps(path), 0);
    EXPECT_FALSE(std::filesystem::exists(file)); // nothing recorded yet

    for (int i = 0; i < 3; ++i)
    {
        timestamp_event("step %d of a label that is far too long to be kept whole", i);
        clock.Advance(5ms);
    }
    // Each line shows the record's number, the milliseconds since the first record and those until
    // the next. The last record has no next one, so three stamps give two lines. Labels are cut
    // after 47 characters.
    EXPECT_EQ(write_timestamps(path), 0);
    EXPECT_EQ(TempDrives::ReadFile(file),
              "   0        0        5 step 0 of a label that is far too long to be ke\n"
              "   1        5        5 step 1 of a label that is far too long to be ke\n"
              "Timestamp OK\n");
    std::filesystem::remove(file);
    EXPECT_EQ(write_timestamps(path), 0); // the ring starts again after writing
    EXPECT_FALSE(std::filesystem::exists(file));
}

// After 10099 records the next one lands in slot 0 again. Writing then covers the slots from 0 up
// to the newest record, so the older records behind it do not appear.
TEST_F(TimingTest, RingWrapsAfter10099Records)
{
    TempDrives drives;
    const char* path = "c:\\wrapped.txt";
    init_timestamps();
    for (int i = 0; i < 10099; ++i)
        timestamp_event("e%d", i);
    timestamp_event("first again %d", 0); // overwrites record 0
    clock.Advance(1ms);
    timestamp_event("second %d", 1);
    EXPECT_EQ(write_timestamps(path), 0);
    EXPECT_EQ(TempDrives::ReadFile(drives.DriveC() / "wrapped.txt"),
              "   0        0        1 first again 0\nTimestamp OK\n");
}

TEST_F(TimingTest, ThreadsStampingAtOnceLoseNoRecord)
{
    TempDrives drives;
    init_timestamps();
    constexpr int kThreads = 4;
    constexpr int kStamps = 1000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [t]
            {
                for (int i = 0; i < kStamps; ++i)
                    timestamp_event(("thread " + std::to_string(t) + " %d").c_str(), i);
            });
    for (std::thread& thread : threads)
        thread.join();
    // The newest record is not written, so this extra one takes that place and all 4000 thread
    // records reach the file. With 4001 in total the ring does not wrap.
    timestamp_event("last %d", 0);
    ASSERT_EQ(write_timestamps("c:\\threads.txt"), 0);

    // Every record but the last is written, each once with its whole label.
    std::istringstream lines(TempDrives::ReadFile(drives.DriveC() / "threads.txt"));
    // The count finds lost records, while the set finds labels that were repeated. The number
    // columns are cut off first, as they would make equal labels look different.
    std::set<std::string> labels;
    int count = 0;
    for (std::string line; std::getline(lines, line) && line.rfind("Timestamp", 0) != 0; ++count)
        labels.insert(line.substr(line.find("thread ")));
    EXPECT_EQ(count, kThreads * kStamps);
    EXPECT_EQ(labels.size(), static_cast<std::size_t>(kThreads * kStamps));
}

// The result is 0 even when the file cannot be opened or no path is given, so callers cannot tell
// from it whether anything was written.
TEST_F(TimingTest, UnwritableTimestampFile)
{
    TempDrives drives;
    init_timestamps();
    timestamp_event("a %d", 0);
    timestamp_event("b %d", 0);
    EXPECT_EQ(write_timestamps("/nonexistent-folder/stamps.txt"), 0);
    EXPECT_EQ(write_timestamps(nullptr), 0);
}

TEST(TimingStubs, MouseAndTextHelpers)
{
    int x = 5, y = 6, buttons = 7;
    EXPECT_EQ(get_mouse_now(&x, &y, &buttons), 1);
    // The three values start at 5, 6 and 7, so a sum of 0 shows that they were overwritten.
    EXPECT_EQ(x + y + buttons, 0);
    char text[] = "abc";
    EXPECT_EQ(empty_text(text), 0);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(empty_text(nullptr), 0);
    // Both sides are char pointers, so this compares addresses: the same buffer comes back, not a
    // copy.
    EXPECT_EQ(identity(text), text);
}

} // namespace
