#pragma once
// The feature finder's shape values of one chip, as the chip locator copies
// them out. Index 0 holds region 1 or the first end of the part, index 1
// region 2 or the second end (the first end is region 1 at 0 and 90
// degrees, region 2 at 180 and 270). The reserved fields are never written
// and stay 0.

#include <array>

struct FeatureBlock
{
    std::array<double, 2> circularity{}; // by region
    std::array<double, 2> edgeCount{};   // by region
    std::array<double, 2> ratio{};       // by end
    std::array<double, 2> extent{};      // by end
    std::array<double, 2> span{};        // by end
    std::array<double, 2> nearest{};     // by region, squared distances
    std::array<double, 2> farthest{};    // by region, squared distances
    double reservedA = 0;
    double reservedB = 0;
    std::array<int, 2> gapCount{}; // by region
    std::array<double, 2> slope{}; // joint axis slopes
    std::array<double, 2> area{};  // by region
    int zeroWord = 0;
    int reservedWord = 0;
    std::array<double, 2> compactness{}; // by region
};

// The mean of two measures of the halves, leaving out a half whose measure
// is 0 (0 when both are).
inline double mean_of_nonzero(double a, double b)
{
    if (a != 0 && b != 0)
        return (a + b) / 2;
    return a != 0 ? a : b;
}
