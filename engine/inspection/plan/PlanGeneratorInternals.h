#pragma once
// Helpers the product generator's source files share.

#include <string>

// The stem the generator's log lines carry.
inline constexpr char kPlanGeneratorStem[] = "QM72InspPlanGenerator";

// The older code's XY-table acceleration texts as numbers.
void ReadXyTableAccelerations(double& x, double& y);

// The squared distance of two positions, in floating point.
inline double SquaredDistance(double x1, double y1, double x2, double y2)
{
    return (x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2);
}
