#pragma once
// The conversions of the deposit measure's values to integers and angles.

#include "engine/board/legacy/TruncateToInt.h"

#include <cmath>

namespace deposit_arithmetic
{

// Truncation toward zero into an int (the older code's one conversion): a
// degenerate type (zero nominal size) cannot make an undefined conversion.
inline int TruncToInt(double value)
{
    return TruncateToInt(value);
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
