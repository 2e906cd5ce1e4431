/*
 * Smooths a grey profile in place, so the caller's samples are replaced by nine-times sums, then
 * looks for the place where a body-sized window fits best. chip_body_method turns the type's flags
 * into a method, which search_chip_body_along runs; search_chip_body_box needs no method. The
 * searches share one form of answer, a window start x100, so a caller adds 50 x window to reach
 * the centre. A profile below three samples answers zeros and stays unsmoothed.
 */
#include "engine/components/chip/measures/ChipBodySearch.h"

#include "engine/components/entries/TwinBandFilters.h"

#include "engine/image/legacy/profiles/ProfileFilters.h"
#include "engine/image/legacy/profiles/ProfilePeaks.h"

#include <algorithm>
#include <vector>

namespace
{

constexpr int kTwoEndsBit = 0x20;
constexpr int kCentreSurroundBit = 0x01;

// Window sums every `step` samples from 0; the first largest, refined on its
// stepped neighbours.
ChipBodySearch ChipRunningSumSearch(std::span<const int> v, int window, int step)
{
    const int n = static_cast<int>(v.size());
    step = std::max(step, 1);
    window = std::max(window, 1);
    if (window > n)
        return {};
    std::vector<long long> sums;
    for (int start = 0; start + window <= n; start += step)
    {
        long long sum = 0;
        for (int i = start; i < start + window; ++i)
            sum += v[static_cast<std::size_t>(i)];
        sums.push_back(sum);
    }
    const auto best = std::max_element(sums.begin(), sums.end());
    const int k = static_cast<int>(best - sums.begin());
    int offset = 0;
    if (k > 0 && k + 1 < static_cast<int>(sums.size()))
    {
        const long long a = sums[static_cast<std::size_t>(k - 1)];
        const long long b = *best;
        const long long c = sums[static_cast<std::size_t>(k + 1)];
        // The first largest sum is strictly above its left neighbour, so the parabola through the
        // three sums moves the peak by at most 50 hundredths of a step. Sums 10, 20, 16 give 50 *
        // (10 - 16) / (10 - 40 + 16) = 21; with k = 3 and step 2 the answer is 600 + 42 = 642.
        const long long curvature = a - 2 * b + c;
        if (curvature != 0)
            offset = static_cast<int>(50 * (a - c) / curvature);
    }
    return {100 * k * step + offset * step, 0};
}

} // namespace

ChipBodyMethod chip_body_method(int camdata1)
{
    // The order decides when both bits are set: 0x21 gives TwoEnds.
    if ((camdata1 & kTwoEndsBit) != 0)
        return ChipBodyMethod::TwoEnds;
    if ((camdata1 & kCentreSurroundBit) != 0)
        return ChipBodyMethod::CentreMinusSurround;
    return ChipBodyMethod::RunningSum;
}

ChipBodySearch search_chip_body_along(ChipBodyMethod method, std::span<int> profile, int window,
                                      int leadLength, int separation, int flanks, int step)
{
    const int n = static_cast<int>(profile.size());
    if (n < 3)
        return {};
    smooth3_sum_twice(profile.data(), n);
    std::vector<int> work(profile.size(), 0);
    ChipBodySearch found;
    switch (method)
    {
    case ChipBodyMethod::TwoEnds:
    {
        const int lead = std::max(leadLength, 1);
        const int gap = std::max(separation, 0);
        // Both ends must fit inside the profile; otherwise the answer is zeros, though the profile
        // is already smoothed.
        if (lead + gap >= n)
            return {};
        const int band =
            find_twin_band(work.data(), profile.data(), 0, n, lead, gap, 1, &found.extreme);
        // The first end's window starts half a lead before the filter's
        // answer; the body's centre lies half the two ends' span further.
        const int centre = band - 100 * (lead / 2) + 50 * (gap + lead);
        // Half the window comes off again to give the common window start. Lead 10, gap 30, window
        // 40 and band 1500 give the centre 1500 - 500 + 2000 = 3000 and the position 1000.
        found.position = centre - 50 * window;
        return found;
    }
    case ChipBodyMethod::CentreMinusSurround:
        found.position = find_contrast_edge(work.data(), profile.data(), 0, n, window, flanks, 1, 1,
                                            &found.extreme);
        return found;
    case ChipBodyMethod::RunningSum:
        return ChipRunningSumSearch(profile, window, step);
    }
    return found;
}

ChipBodySearch search_chip_body_box(std::span<int> profile, int window)
{
    const int n = static_cast<int>(profile.size());
    if (n < 3 || window > n)
        return {};
    smooth3_sum_twice(profile.data(), n);
    std::vector<int> work(profile.size(), 0);
    ChipBodySearch found;
    found.position = filter_and_find_extreme(work.data(), profile.data(), 0, n, window, 1, 1);
    const int* base = work.data() + window / 2;
    // A window as long as the profile leaves n - window at 0, so at least one value is read.
    found.extreme = max_value(base, std::max(n - window, 1));
    return found;
}

void profile_max_merge(const int* first, const int* second, int* output, int a, int b)
{
    for (int i = a; i < b; ++i)
        output[i] = std::max(first[i], second[i]);
}
