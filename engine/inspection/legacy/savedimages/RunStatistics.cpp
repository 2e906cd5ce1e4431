/*
 * Keeps running totals of inspection measures and draws the distribution of a list of values. The
 * totals live in one block shared between threads, and the functions that touch it hold the same
 * lock. Values are added to whichever of two sets is current, so the set must be chosen before
 * adding. The plot is separate: it works on the values passed in and does not read the block.
 */
#include "engine/inspection/legacy/savedimages/RunStatistics.h"

#include "engine/inspection/legacy/savedimages/SavedImageRuns.h"

#include "engine/frame/log/Console.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ScreenText.h"
#include "engine/image/legacy/analysis/Graphs.h"
#include "engine/image/legacy/analysis/VectorStatistics.h"
#include "engine/image/legacy/profiles/ProfileFilters.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

namespace
{

constexpr int kHistogramBins = 512;
// Fewer bins are drawn than filled: values from 250 upwards are counted in the histogram but lie
// beyond the drawn part.
constexpr int kDrawnBins = 250;
constexpr int kPlotX = 250;
constexpr int kHighestPlotted = 500;
constexpr int kPrintedValues = 200;

std::mutex theLock;
RunStatistics theBlock;

} // namespace

// Returns a copy made under the lock, so the caller can read it at leisure while values are still
// being added.
RunStatistics run_statistics()
{
    const std::lock_guard hold(theLock);
    return theBlock;
}

// Clears the entries of both sets, not just the chosen one. Any number other than 1 selects set 0.
void reset_statistics(int set)
{
    const std::lock_guard hold(theLock);
    theBlock = RunStatistics{};
    theBlock.currentSet = set == 1 ? 1 : 0;
}

// Changes where later values go and keeps what both sets have gathered.
void set_statistics_set(int set)
{
    const std::lock_guard hold(theLock);
    theBlock.currentSet = set == 1 ? 1 : 0;
}

void add_statistics_values(const int* values, int count)
{
    if (values == nullptr)
        return;
    const std::lock_guard hold(theLock);
    // Values beyond the known measures are ignored, and a negative count adds nothing.
    const int measures = std::min(count, kRunStatisticsMeasures);
    for (int i = 0; i < measures; ++i)
    {
        const int value = values[i];
        // The marker for no value leaves the entry untouched, so the counts of different measures
        // in one set can differ.
        if (value == kNoStatisticsValue)
            continue;
        RunStatisticsEntry& e = theBlock.entries[statistics_entry_index(theBlock.currentSet, i)];
        e.count += 1;
        e.sum += value;
        // The cast comes before the multiplication, so the square is formed as a double: 50000
        // squared is 2500000000, too large for a 32-bit int.
        e.squares += static_cast<double>(value) * value;
        // The mean is worked out again from the sum each time and cut to a whole number: values 3
        // and 4 give 3.
        e.mean = static_cast<int>(e.sum / e.count);
        e.minimum = std::min(e.minimum, value);
        e.maximum = std::max(e.maximum, value);
    }
}

void plot_run_statistics(const int* values, int n, const std::string& title, int top, int bottom,
                         int threshold)
{
    // Null values or a negative count are treated as an empty list, which still draws an empty
    // graph with zeros in its caption.
    if (values == nullptr || n < 0)
        n = 0;
    std::vector<int> histogram(kHistogramBins, 0);
    // Clamping keeps the index inside the 512 bins: -5 counts in bin 0 and 700 in bin 500. Each
    // value adds 10, so three equal values make a bar of 30 before smoothing.
    for (int i = 0; i < n; ++i)
        histogram[static_cast<std::size_t>(std::clamp(values[i], 0, kHighestPlotted))] += 10;
    int mean = 0, sigma = 0, third = 0, minimum = 0, maximum = 0;
    if (n > 0)
    {
        // The mean, sigma and extremes come from the values as given, not from the clamped and
        // smoothed histogram.
        int_vector_mean_sigma(values, n, 1, &mean, &sigma, &third);
        int_vector_min_max(values, n, 1, &minimum, &maximum);
    }
    smooth3_twice(histogram.data(), kDrawnBins);
    draw_bar_graph(histogram.data(), kDrawnBins, kPlotX, top, bottom, 1, 0);
    char text[200];
    std::snprintf(text, sizeof text,
                  "%s  Mean= %3d, Sigma= %3d, Min= %3d Max = %3d, Thr= %3d, N= %3d, Er=%d",
                  title.c_str(), mean, sigma, minimum, maximum, threshold, n,
                  saved_image_run_state().lastRunFailures);
    ConsolePrintf("\n%s\n\n", text);
    display_set_colour(4);
    dsp_str(text, 170, bottom + 8);
    // The line uses the graph's own left edge as its zero, so a threshold of 120 is drawn at x
    // 370.
    display_line(threshold + kPlotX, top, threshold + kPlotX, bottom);
    refresh_screen();
    std::string printed;
    // At most the first 200 values are printed, though the graph and the figures use all n.
    for (int i = 0; i < std::min(n, kPrintedValues); ++i)
    {
        char cell[16];
        std::snprintf(cell, sizeof cell, "%3d ", values[i]);
        printed += cell;
    }
    ConsolePrintf("%s\n", printed.c_str());
}
