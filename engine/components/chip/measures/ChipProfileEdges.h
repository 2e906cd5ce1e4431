#pragma once
// A profile prepared for its edges: smoothed (three-point sums, twice: nine
// times the level), raised to nine times a minimum level, and its central
// differences; the strongest rising and falling edges of a range as
// positions x100.

#include <vector>

// Mean and sigma (population) of v over [from, to), clipped to v; 0, 0 for
// an empty range.
struct ProfileSection
{
    int mean = 0;
    int sigma = 0;
};
ProfileSection profile_section_stats(const std::vector<int>& v, int from, int to);

class ChipProfileEdges
{
public:
    // The range [smoothFrom, smoothTo) is smoothed once more (three-point
    // means, twice) when not empty.
    ChipProfileEdges(const std::vector<int>& profile, int minimumLevel, int smoothFrom = 0,
                     int smoothTo = 0);

    // Strongest rising (largest difference) or falling (smallest) edge over
    // [from, to), clipped to the profile; x100; the first on ties.
    int RisingX100(int from, int to) const;
    int FallingX100(int from, int to) const;
    // The smallest smoothed value over [from, to) (0 for an empty range).
    int SmoothedMinimum(int from, int to) const;
    const std::vector<int>& Smoothed() const { return smoothed_; }
    const std::vector<int>& Differences() const { return differences_; }

private:
    int Extreme(int from, int to, bool largest) const;

    std::vector<int> smoothed_;
    std::vector<int> differences_;
};
