/*
 * Smooths and evaluates one-dimensional series of ints, either profiles along an image or
 * histograms. The functions keep no state, and only profile_flatness builds on another one, the
 * three-point smoothing. Inputs too short to evaluate get a fixed answer instead of an error.
 */
#include "engine/paste/intensity/IntensityProfiles.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numeric>

std::vector<int> smooth_three_point(const std::vector<int>& values, int passes)
{
    std::vector<int> in = values;
    const std::size_t n = in.size();
    if (n < 2)
        return in;
    std::vector<int> out(n);
    for (int pass = 0; pass < passes; ++pass)
    {
        out[0] = static_cast<int>((static_cast<std::int64_t>(in[0]) + in[1]) / 2);
        for (std::size_t i = 1; i + 1 < n; ++i)
            out[i] =
                static_cast<int>((static_cast<std::int64_t>(in[i - 1]) + in[i] + in[i + 1]) / 3);
        out[n - 1] = static_cast<int>((static_cast<std::int64_t>(in[n - 1]) + in[n - 2]) / 2);
        // The swap makes this pass's result the next pass's input, so the result is in "in" after
        // the loop, and zero passes return the values unchanged. One pass turns 0, 30, 60 into 15,
        // 30, 45.
        in.swap(out);
    }
    return in;
}

int profile_contrast(const std::vector<int>& profile)
{
    if (profile.size() < 2)
        return 0;
    std::int64_t sum = 0;
    for (std::size_t i = 1; i < profile.size(); ++i)
        sum += std::llabs(static_cast<std::int64_t>(profile[i]) - profile[i - 1]);
    // For 10, 14, 12 the differences add up to 6, and 4 * 6 / 2 gives 12.
    return static_cast<int>(4 * sum / static_cast<std::int64_t>(profile.size() - 1));
}

int histogram_valley(const std::vector<int>& bins)
{
    constexpr int kStart = 126;
    constexpr int kLowest = 10;
    if (bins.size() < 128)
        return kLowest;
    int i = kStart;
    // Equal neighbours do not stop either walk, so flat stretches are crossed. The bound on i also
    // keeps the index i - 1 valid.
    while (i > kLowest &&
           bins[static_cast<std::size_t>(i - 1)] >= bins[static_cast<std::size_t>(i)])
        --i;
    while (i > kLowest &&
           bins[static_cast<std::size_t>(i)] >= bins[static_cast<std::size_t>(i - 1)])
        --i;
    return i;
}

ProfileFlatness profile_flatness(const std::vector<int>& profile)
{
    ProfileFlatness flatness;
    const std::size_t n = profile.size();
    if (n < 16)
        return flatness;
    const std::vector<int> smooth = smooth_three_point(profile, 10);
    auto meanOf = [&](std::size_t from, std::size_t count)
    {
        const std::int64_t sum = std::accumulate(
            smooth.begin() + static_cast<std::ptrdiff_t>(from),
            smooth.begin() + static_cast<std::ptrdiff_t>(from + count), std::int64_t{0});
        return static_cast<int>(sum / static_cast<std::int64_t>(count));
    };
    flatness.first = meanOf(0, 16);
    // With at least 16 values n / 2 - 8 cannot go below zero; for 640 values this covers 312 to
    // 327. In a profile shorter than 48 the three windows overlap.
    flatness.middle = meanOf(n / 2 - 8, 16);
    flatness.last = meanOf(n - 16, 16);
    flatness.mean = meanOf(0, n);
    double squares = 0;
    for (int value : smooth)
        squares += (value - flatness.mean) * static_cast<double>(value - flatness.mean);
    flatness.sigma = static_cast<int>(std::sqrt(squares / static_cast<double>(n - 1)));
    return flatness;
}
