/*
 * Finds extremes, peaks and valleys in integer profiles and refines them to hundredths of an
 * element. The run lists share one walker, ListRuns, whose output find_peaks and find_valleys then
 * filter by threshold, while the gap searches compare samples a fixed distance apart. Sub-pixel
 * offsets come from the formula in peak_offset_3pt. Nothing is kept between calls: lists go into
 * the caller's arrays, which need room for max (or count) entries.
 */
#include "engine/image/legacy/profiles/ProfilePeaks.h"

#include "engine/frame/legacy/OperatorScreen.h"
#include "engine/frame/log/Console.h"
#include "engine/image/links/OlderImageLinks.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace
{

// 100 x i plus the three-point offset, or 100 x i at either end.
int SubpixelAt(const int* v, int n, int i)
{
    if (i <= 0 || i >= n - 1)
        return 100 * i;
    return 100 * i + peak_offset_3pt(v[i - 1], v[i], v[i + 1]);
}

template <class Better> int FindExtremeIndex(const int* v, int n, Better better)
{
    if (!v || n <= 0)
        return 0;
    int best = 0;
    for (int i = 1; i < n; ++i)
        if (better(v[i], v[best]))
            best = i;
    return best;
}

// Walks runs in one sense: `rising` records the tops, otherwise the bottoms.
int ListRuns(const int* v, int n, int* indexOut, int* valueOut, int max, bool rising)
{
    if (!v || n <= 0 || max <= 0)
        return 0;
    // Equal neighbours count as moving in both senses, so a flat top is recorded at its last
    // sample: 1 3 3 2 5 4 gives tops at 2 and 4.
    const auto towards = [rising](int next, int here)
    { return rising ? next >= here : next <= here; };
    const auto away = [rising](int next, int here) { return rising ? next <= here : next >= here; };
    int i = 0;
    int found = 0;
    while (i < n - 1 && found < max)
    {
        while (i < n - 1 && towards(v[i + 1], v[i]))
            ++i;
        // A run still going at the last sample has no turn and is not recorded.
        if (i >= n - 1)
            break;
        if (indexOut)
            indexOut[found] = i;
        if (valueOut)
            valueOut[found] = v[i];
        ++found;
        // The next sample lies strictly the other way here, so this walk moves at least one step
        // and the outer loop ends.
        while (i < n - 1 && away(v[i + 1], v[i]))
            ++i;
    }
    return found;
}

int FindRunsBeyond(const int* v, int n, int* indexOut, int* valueOut, int* positionOut, int max,
                   bool rising, int threshold)
{
    if (!indexOut || !valueOut)
        return 0;
    // The limit max applies before the threshold, so tops dropped below have used up room in it.
    const int runs = ListRuns(v, n, indexOut, valueOut, max, rising);
    int kept = 0;
    for (int k = 0; k < runs; ++k)
    {
        const bool beyond = rising ? valueOut[k] > threshold : valueOut[k] < -threshold;
        if (!beyond)
            continue;
        // kept never passes k, so compacting in place overwrites only entries already read.
        indexOut[kept] = indexOut[k];
        valueOut[kept] = valueOut[k];
        if (positionOut)
            positionOut[kept] = SubpixelAt(v, n, indexOut[k]);
        ++kept;
    }
    return kept;
}

template <class Beyond> int FindTurn(const int* v, int n, int gap, Beyond beyond)
{
    if (!v || gap < 1)
        return 100 * n;
    for (int i = gap; i < n - gap; ++i)
        if (beyond(v[i]) && beyond(v[i], v[i - gap]) && beyond(v[i], v[i + gap]))
            return 100 * i + peak_offset_3pt(v[i - gap], v[i], v[i + gap]);
    return 100 * n;
}

} // namespace

// Works for tops and bottoms alike, as the signs of numerator and divisor cancel. For 10 20 16, d
// is 14 and 1000 / 14 - 50 gives 21; equal neighbours around a peak give 0.
int peak_offset_3pt(int a, int b, int c)
{
    const int d = 2 * b - a - c;
    // Three samples on a straight line have no extremum, and the division below would be by zero.
    if (d == 0)
    {
        if (a == 0 && is_developer_level())
        {
            OlderImageServices& services = older_image_services();
            ConsolePrintf("ZC = %d %d %d for %-12s %-12s\n", a, b, c,
                          services.CurrentComponentType().c_str(),
                          services.CurrentComponentName().c_str());
        }
        return 0;
    }
    // Met by samples that run on past the middle: 10 20 25 has d = 5 but b - a = 10, and the
    // offset is held at 50.
    if (std::abs(b - a) > std::abs(d))
        return 50;
    return (b - a) * 100 / d - 50;
}

int find_max_subpixel(const int* v, int n)
{
    if (!v || n <= 0)
        return 0;
    int best = 0;
    int largest = -100;
    for (int i = 0; i < n; ++i)
    {
        if (v[i] > largest)
        {
            largest = v[i];
            best = i;
        }
    }
    return SubpixelAt(v, n, best);
}

int find_min_subpixel(const int* v, int n)
{
    if (!v || n < 3)
        return 0;
    int best = 1;
    for (int i = 2; i < n - 1; ++i)
        if (v[i] < v[best])
            best = i;
    return SubpixelAt(v, n, best);
}

int find_peak_above(const int* v, int n, int gap, int threshold)
{
    struct Above
    {
        int threshold;
        bool operator()(int value) const { return value > threshold; }
        bool operator()(int value, int neighbour) const { return value > neighbour; }
    };
    return FindTurn(v, n, gap, Above{threshold});
}

// Unlike find_valleys, compares with the threshold itself and not its negative: a threshold of 20
// admits 19 here, while find_valleys needs -21 or lower.
int find_valley_below(const int* v, int n, int gap, int threshold)
{
    struct Below
    {
        int threshold;
        bool operator()(int value) const { return value < threshold; }
        bool operator()(int value, int neighbour) const { return value < neighbour; }
    };
    return FindTurn(v, n, gap, Below{threshold});
}

int min_index(const int* v, int n)
{
    return FindExtremeIndex(v, n, std::less<int>());
}

int max_index(const int* v, int n)
{
    return FindExtremeIndex(v, n, std::greater<int>());
}

int max_index_double(const double* v, int n)
{
    if (!v || n <= 0)
        return 0;
    int best = 0;
    for (int i = 1; i < n; ++i)
        if (v[i] > v[best])
            best = i;
    return best;
}

int min_value(const int* v, int n)
{
    return v && n > 0 ? v[min_index(v, n)] : 0;
}

int max_value(const int* v, int n)
{
    return v && n > 0 ? v[max_index(v, n)] : 0;
}

int list_rising_runs(const int* v, int n, int* indexOut, int* valueOut, int max)
{
    return ListRuns(v, n, indexOut, valueOut, max, true);
}

int list_falling_runs(const int* v, int n, int* indexOut, int* valueOut, int max)
{
    return ListRuns(v, n, indexOut, valueOut, max, false);
}

int find_peaks(const int* v, int n, int* indexOut, int* valueOut, int* positionOut, int max,
               int threshold)
{
    return FindRunsBeyond(v, n, indexOut, valueOut, positionOut, max, true, threshold);
}

int find_valleys(const int* v, int n, int* indexOut, int* valueOut, int* positionOut, int max,
                 int threshold)
{
    return FindRunsBeyond(v, n, indexOut, valueOut, positionOut, max, false, threshold);
}

// Each search is bounded by the neighbouring start positions, which are whole indices. In 0 2 5 9
// 4 1 a single start at 2 climbs to index 3, whose sub-pixel position is 294.
int refine_peak_positions(const int* v, int n, int* indexOut, int* valueOut, int* positionOut,
                          int count, int offset, const int* positions)
{
    if (!v || !positions || n < 3)
        return count;
    for (int i = 0; i < count; ++i)
    {
        const int start = positions[i] + offset;
        const int lower = std::max(i == 0 ? 1 : positions[i - 1] + offset, 1);
        const int upper = std::min(i == count - 1 ? n - 1 : positions[i + 1] + offset, n - 1);
        int j = std::clamp(start, 1, n - 2);
        while (j < upper && v[j + 1] > v[j])
            ++j;
        // After a climb to the right the left neighbour is lower, so this walk only runs when the
        // first loop did not move.
        if (j > lower && v[j - 1] > v[j])
            while (j > lower && v[j - 1] > v[j])
                --j;
        // Ending on a bound means that no top was found strictly between the neighbours, and the
        // start is taken instead.
        if (j <= lower || j >= upper)
            j = start;
        // The fall-back start may lie anywhere: the neighbours read must exist.
        j = std::clamp(j, 1, n - 2);
        if (indexOut)
            indexOut[i] = j;
        if (valueOut)
            valueOut[i] = v[j];
        if (positionOut)
            positionOut[i] = SubpixelAt(v, n, j);
    }
    return count;
}
