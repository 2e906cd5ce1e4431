#pragma once
// The older code's sleeps, clocks, time-stamp ring and date texts. All time
// comes from the injectable clock (platform/time).

#include <ctime>

int wait_seconds(int seconds);
// Sleeps microseconds / 1000 whole milliseconds; returns microseconds.
long long sleep_microseconds(long long microseconds);
void sleep_milliseconds(int milliseconds);
long long sleep_seconds(int seconds);

// Seconds since 1970.
long current_time();
// current_time() minus its value at the previous call (the time itself at
// the first call).
long seconds_since_last_call();
// Hundredths of a second since the engine started.
long clock_centiseconds();
// clock_centiseconds() minus its value at the previous call; 0 the first time.
long elapsed_centiseconds();
double perf_counter_microseconds();
long long perf_counter_value();
// Milliseconds of the performance counter.
int perf_counter_stamp();

// The ring of time stamps for profiling a run: 10099 records in use, each a
// label of up to 47 characters and a stamp in milliseconds.
inline constexpr int kTimestampRecords = 10100;
inline constexpr int kTimestampLabelSize = 48;

// Makes the ring on the first call and starts it again at record 0; 0.
int init_timestamps();
// Records a label formatted from format and value; the stamp, or -1 before
// init_timestamps.
int timestamp_event(const char* format, int value);
// Writes the records since the last reset to path (see the source); 0.
int write_timestamps(const char* path);

// "05-Mar-2009 07:08:09" (local time), "05-Mar-09 07:08:09" with two-digit
// years. The texts of these functions are overwritten by the next call on
// the same thread.
const char* format_date_time(std::time_t when);
const char* current_date_time();
// "07:08".
const char* current_time_of_day();
// "05-Mar-2009_07:08:09".
const char* file_date_stamp();
// Bit value 2 of flags switches to two-digit years for good; `first` plays
// no part. Returns 0.
int set_date_format(int first, int flags);

// The older code's mouse: always at (0, 0) with no button; 1.
int get_mouse_wait(int* x, int* y, int* buttons);
int get_mouse_now(int* x, int* y, int* buttons);
void* identity(void* pointer);
// Empties a text (when not null); 0.
int empty_text(char* text);
int no_op_release(void* pointer);
