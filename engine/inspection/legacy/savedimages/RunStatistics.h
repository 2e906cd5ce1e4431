#pragma once
// The statistics block of the saved-image runs: for each of 16 measures the
// minimum, maximum, mean, count and sums of the good set (1) and the bad set
// (0), fed by the measures while a run inspects; and the presence plot of a
// run.

#include <array>
#include <string>

inline constexpr int kRunStatisticsMeasures = 16;
inline constexpr int kRunStatisticsEntries = 2 * kRunStatisticsMeasures;
// A value the measure did not give.
inline constexpr int kNoStatisticsValue = -9999;

struct RunStatisticsEntry
{
    int minimum = 999;
    int maximum = -999;
    int mean = 0;
    int count = 0;
    int sigma = 0;
    double sum = 0.0;
    double squares = 0.0;
};

struct RunStatistics
{
    std::array<RunStatisticsEntry, kRunStatisticsEntries> entries{};
    int currentSet = 0;
};

// A copy of the block (taken under its lock).
RunStatistics run_statistics();
// The entry of a set (1 good, 0 bad) for a measure.
inline int statistics_entry_index(int set, int measure)
{
    return set + 2 * measure;
}

// Every entry reset; `set` becomes the current set.
void reset_statistics(int set);
// The set the next values go to; the entries stay.
void set_statistics_set(int set);
// Value i (unless kNoStatisticsValue) goes to entry (current set + 2 x i);
// values beyond the 16 measures are ignored.
void add_statistics_values(const int* values, int count);

// The histogram of the values (0..500, 10 per value) with its mean, sigma,
// minimum and maximum drawn between rows top and bottom and printed, a line
// at the threshold, and the first 200 values printed.
void plot_run_statistics(const int* values, int n, const std::string& title, int top, int bottom,
                         int threshold);
