#pragma once
// The conversions of the deposit measure's values to integers and angles.

#include <cmath>
#include <limits>

namespace deposit_arithmetic
{

// Truncation toward zero into an int; a value that is not a number gives 0
// and values beyond the int range are held at its ends, so that a degenerate
// type (zero nominal size) cannot make an undefined conversion.
inline int TruncToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

inline int RoundToInt(double value)
{
    return TruncToInt(std::floor(value + 0.5));
}

inline double DegreesToRadians(double degrees, double pi)
{
    return degrees * pi / 180.0;
}

} // namespace deposit_arithmetic
