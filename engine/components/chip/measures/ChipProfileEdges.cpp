/*
 * Prepares a profile once in the constructor and then answers edge and minimum queries over ranges
 * of it. The order matters: smoothing first, then the floor, then the differences, so that the
 * edges come from the floored values. Ranges are clipped, so callers may pass bounds beyond the
 * profile. profile_section_stats stands apart and works on any vector.
 */
#include "engine/components/chip/measures/ChipProfileEdges.h"

#include "engine/image/legacy/profiles/ProfileFilters.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

ChipProfileEdges::ChipProfileEdges(const std::vector<int>& profile, int minimumLevel,
                                   int smoothFrom, int smoothTo)
    : smoothed_(profile), differences_(profile.size(), 0)
{
    const int n = static_cast<int>(smoothed_.size());
    smooth3_sum_twice(smoothed_.data(), n);
    smoothFrom = std::clamp(smoothFrom, 0, n);
    smoothTo = std::clamp(smoothTo, smoothFrom, n);
    // The two passes go through a second buffer and back, so this range ends up in place, still at
    // nine times the level.
    if (smoothTo - smoothFrom > 2)
    {
        std::vector<int> once(static_cast<std::size_t>(smoothTo - smoothFrom));
        int* range = smoothed_.data() + smoothFrom;
        smooth3(range, once.data(), smoothTo - smoothFrom);
        smooth3(once.data(), range, smoothTo - smoothFrom);
    }
    // The floor is scaled like the samples: a minimum level of 30 becomes 270. Variation below it
    // turns flat and yields no edge.
    const int floor = 9 * minimumLevel;
    for (int& v : smoothed_)
        v = std::max(v, floor);
    if (n > 2)
        diff_vector(smoothed_.data(), differences_.data(), n, 1);
}

int ChipProfileEdges::Extreme(int from, int to, bool largest) const
{
    const int n = static_cast<int>(differences_.size());
    // At least one candidate is left, so an empty range answers its clamped start. Differences 0,
    // 4, 9, 9, -3 over [0, 5) give 200 for the largest and 400 for the smallest, without sub-pixel
    // refinement.
    from = std::clamp(from, 0, std::max(n - 1, 0));
    to = std::clamp(to, from + 1, std::max(n, from + 1));
    int best = from;
    for (int i = from + 1; i < to && i < n; ++i)
    {
        const int v = differences_[static_cast<std::size_t>(i)];
        const int b = differences_[static_cast<std::size_t>(best)];
        if (largest ? v > b : v < b)
            best = i;
    }
    return 100 * best;
}

int ChipProfileEdges::RisingX100(int from, int to) const
{
    return differences_.empty() ? 0 : Extreme(from, to, true);
}

int ChipProfileEdges::FallingX100(int from, int to) const
{
    return differences_.empty() ? 0 : Extreme(from, to, false);
}

int ChipProfileEdges::SmoothedMinimum(int from, int to) const
{
    from = std::clamp(from, 0, static_cast<int>(smoothed_.size()));
    to = std::clamp(to, from, static_cast<int>(smoothed_.size()));
    if (to <= from)
        return 0;
    return *std::min_element(smoothed_.begin() + from, smoothed_.begin() + to);
}

ProfileSection profile_section_stats(const std::vector<int>& v, int from, int to)
{
    const int n = static_cast<int>(v.size());
    from = std::clamp(from, 0, n);
    to = std::clamp(to, from, n);
    if (to <= from)
        return {};
    double sum = 0, squares = 0;
    for (int i = from; i < to; ++i)
    {
        const double x = v[static_cast<std::size_t>(i)];
        sum += x;
        squares += x * x;
    }
    const double count = to - from;
    const double mean = sum / count;
    // The variance is the mean square less the squared mean; rounding can push it just below 0,
    // which the square root could not take. Values 10, 10, 20, 20 give mean 15 and sigma sqrt(250
    // - 225) = 5. Both results drop their fraction.
    return {static_cast<int>(mean),
            static_cast<int>(std::sqrt(std::max(squares / count - mean * mean, 0.0)))};
}
