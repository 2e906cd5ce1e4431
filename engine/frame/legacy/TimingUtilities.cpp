/*
 * Provides sleeps, wall and steady clock readings, a shared buffer of labelled timestamps, and
 * date texts for the older code. init_timestamps must run before timestamp_event can record
 * anything; write_timestamps then writes the collected records to a file and rewinds the buffer.
 * The date functions build on format_date_time and return per-thread buffers that the same
 * thread's next call overwrites. The mouse functions and the few at the end do no real work.
 */
#include "engine/frame/legacy/TimingUtilities.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/Console.h"
#include "platform/paths/Files.h"
#include "platform/paths/Paths.h"
#include "platform/time/Clock.h"
#include "platform/time/PerformanceCounter.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

namespace
{

using namespace std::chrono;

// The label is cut to its room; stamp is in milliseconds, from perf_counter_stamp.
struct TimestampRecord
{
    char label[kTimestampLabelSize];
    int stamp;
};

// The write position runs over records 0 .. kTimestampRecords - 2.
constexpr int kRecordsInUse = kTimestampRecords - 1;

// The ring is shared by every thread that stamps: one lock guards the
// records and the write position.
std::mutex theTimestampLock;
std::unique_ptr<TimestampRecord[]> theTimestamps;
// The next record to fill; write_timestamps also takes it as the number of records to write.
int theTimestampPosition = 0;

std::atomic<bool> theTwoDigitYears{false};
std::atomic<long> thePreviousTime{0};
// Cannot be a real reading, since clock_centiseconds counts up from 0 at program start.
constexpr long kNotStarted = -1;
std::atomic<long> thePreviousCentiseconds{kNotStarted};

const kyv::timing::SteadyTime theStart = kyv::timing::SteadyNow();

constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::tm LocalTime(std::time_t when)
{
    std::tm fields{};
    localtime_r(&when, &fields);
    return fields;
}

std::time_t NowSeconds()
{
    return system_clock::to_time_t(time_point_cast<system_clock::duration>(kyv::timing::WallNow()));
}

double TicksPerMicrosecond()
{
    // Worked out once and then kept: a frequency of 10 000 000 ticks a second gives 10.
    static const double ticks =
        static_cast<double>(kyv::timing::PerformanceFrequency() & 0xffffffffLL) * 1e-6;
    return ticks;
}

} // namespace

int wait_seconds(int seconds)
{
    // Widened before multiplying, so that a large number of seconds does not overflow an int.
    kyv::timing::SleepFor(milliseconds(static_cast<long long>(seconds) * 1000));
    return 1;
}

// Sleeps whole milliseconds: 2500 sleeps 2 ms and anything below 1000 asks for 0 ms. The result is
// the argument, not the time slept.
long long sleep_microseconds(long long microseconds)
{
    kyv::timing::SleepFor(milliseconds(microseconds / 1000));
    return microseconds;
}

void sleep_milliseconds(int milliseconds)
{
    kyv::timing::SleepFor(std::chrono::milliseconds(milliseconds));
}

long long sleep_seconds(int seconds)
{
    return sleep_microseconds(static_cast<long long>(seconds) * 1000000);
}

long current_time()
{
    return static_cast<long>(NowSeconds());
}

long seconds_since_last_call()
{
    const long now = current_time();
    // The exchange reads the old time and stores the new one in one step, so two threads cannot
    // measure from the same call. The stored time starts at 0, so the first call gives the whole
    // of current_time().
    return now - thePreviousTime.exchange(now);
}

long clock_centiseconds()
{
    return static_cast<long>(
        duration_cast<milliseconds>(kyv::timing::SteadyNow() - theStart).count() / 10);
}

long elapsed_centiseconds()
{
    const long now = clock_centiseconds();
    const long previous = thePreviousCentiseconds.exchange(now);
    // The first call has nothing to measure from and gives 0.
    return previous == kNotStarted ? 0 : now - previous;
}

double perf_counter_microseconds()
{
    return static_cast<double>(kyv::timing::PerformanceCounter()) / TicksPerMicrosecond();
}

long long perf_counter_value()
{
    return static_cast<long long>(perf_counter_microseconds());
}

int perf_counter_stamp()
{
    // Microseconds times 0.001 gives milliseconds, with the fraction dropped.
    return static_cast<int>(perf_counter_microseconds() * 0.001);
}

int init_timestamps()
{
    std::unique_lock lock(theTimestampLock);
    theTimestampPosition = 0;
    // A repeated call keeps the buffer and just rewinds it, which discards the records collected
    // so far.
    if (theTimestamps)
        return 0;
    theTimestamps = std::make_unique<TimestampRecord[]>(kTimestampRecords);
    const long address = reinterpret_cast<long>(theTimestamps.get());
    // Released before logging, so threads that stamp do not wait for the log's own lock and file
    // writes.
    lock.unlock();
    log_printf("time_buf = %ld", address);
    log_printf("Timer Frequency = %.f", static_cast<double>(kyv::timing::PerformanceFrequency()));
    // Works out the tick rate now, so the first stamp does not bear that cost.
    TicksPerMicrosecond();
    return 0;
}

int timestamp_event(const char* format, int value)
{
    std::lock_guard lock(theTimestampLock);
    if (!theTimestamps)
        return -1;
    TimestampRecord& record = theTimestamps[theTimestampPosition];
    // value is the one argument supplied, so format may hold at most one integer field.
    std::snprintf(record.label, sizeof record.label, format ? format : "", value);
    // Taken under the lock, so records are filled in the order their stamps were read.
    record.stamp = perf_counter_stamp();
    theTimestampPosition = (theTimestampPosition + 1) % kRecordsInUse;
    return record.stamp;
}

// Gives 0 in every case, including a failed write. The lock is held from building the text until
// the file is written, so no record changes or is added meanwhile.
int write_timestamps(const char* path)
{
    std::unique_lock lock(theTimestampLock);
    if (!theTimestamps || theTimestampPosition == 0 || !path)
        return 0;
    const int written = theTimestampPosition;
    std::string text;
    bool ordered = true;
    char line[kTimestampLabelSize + 32];
    // Each line needs the following record for its duration, so the last record just ends the one
    // before it. Stamps 100, 130 and 180 give two lines: 0 with offset 0 and duration 30, then 1
    // with offset 30 and duration 50. A lone record gives no line, just the verdict.
    for (int i = 0; i + 1 < written; ++i)
    {
        const TimestampRecord& record = theTimestamps[i];
        const TimestampRecord& next = theTimestamps[i + 1];
        std::snprintf(line, sizeof line, "%4d %8d %8d %s\n", i,
                      record.stamp - theTimestamps[0].stamp, next.stamp - record.stamp,
                      record.label);
        text += line;
        if (next.stamp < record.stamp)
            ordered = false;
    }
    text += ordered ? "Timestamp OK\n" : "Timestamp Not OK\n";
    // Readers of the file see the old records or the new ones, never a part.
    std::error_code error;
    if (!kyv::files::WriteFileAtomic(kyv::paths::ToNative(path), text, error))
    {
        // The position is left as it was, so the records are still there for another attempt.
        lock.unlock();
        log_printf("Error; Cannot Open %s to write timestamp", path);
        ConsolePrintf("Error; Cannot Open %s to write timestamp\n", path);
        return 0;
    }
    theTimestampPosition = 0;
    lock.unlock();
    ConsolePrintf("Wrote Timestamp to %s\n", path);
    return 0;
}

const char* format_date_time(std::time_t when)
{
    thread_local char text[64];
    const std::tm fields = LocalTime(when);
    const int year = fields.tm_year + 1900;
    // Read once, so the format and the year passed to it agree even if another thread switches the
    // setting meanwhile. The result looks like "05-Mar-2024 14:07:09", or "05-Mar-24 14:07:09"
    // with two-digit years.
    const bool twoDigits = theTwoDigitYears;
    std::snprintf(text, sizeof text,
                  twoDigits ? "%02d-%3s-%02d %02d:%02d:%02d" : "%02d-%3s-%04d %02d:%02d:%02d",
                  fields.tm_mday, kMonths[fields.tm_mon], twoDigits ? year % 100 : year,
                  fields.tm_hour, fields.tm_min, fields.tm_sec);
    return text;
}

const char* current_date_time()
{
    return format_date_time(NowSeconds());
}

const char* current_time_of_day()
{
    thread_local char text[8];
    const char* dateTime = current_date_time();
    // The offset of the hour: "05-Mar-2024 " is 12 characters long and "05-Mar-24 " is 10. The
    // five characters taken from there are hours and minutes, such as "14:07".
    const std::size_t start = theTwoDigitYears ? 10 : 12;
    std::snprintf(text, sizeof text, "%.5s", std::strlen(dateTime) > start ? dateTime + start : "");
    return text;
}

// Keeps the four-digit year whatever set_date_format chose, and joins date and time with an
// underscore instead of a space.
const char* file_date_stamp()
{
    thread_local char text[64];
    const std::tm fields = LocalTime(NowSeconds());
    std::snprintf(text, sizeof text, "%02d-%s-%04d_%02d:%02d:%02d", fields.tm_mday,
                  kMonths[fields.tm_mon], fields.tm_year + 1900, fields.tm_hour, fields.tm_min,
                  fields.tm_sec);
    return text;
}

// Just the bit of value 2 counts, so flags 3 switches two-digit years on and flags 1 changes
// nothing. Nothing here switches them off again.
int set_date_format(int /*first*/, int flags)
{
    if (flags & 2)
        theTwoDigitYears = true;
    return 0;
}

int get_mouse_wait(int* x, int* y, int* buttons)
{
    return get_mouse_now(x, y, buttons);
}

// Reports position 0, 0 with no button pressed, and returns 1; a null pointer skips that value.
int get_mouse_now(int* x, int* y, int* buttons)
{
    if (x)
        *x = 0;
    if (y)
        *y = 0;
    if (buttons)
        *buttons = 0;
    return 1;
}

void* identity(void* pointer)
{
    return pointer;
}

int empty_text(char* text)
{
    if (text)
        *text = '\0';
    return 0;
}

int no_op_release(void* /*pointer*/)
{
    return 0;
}
