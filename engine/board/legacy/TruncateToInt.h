#pragma once
// The older code truncates doubles to int toward zero. Values outside the
// int range (or not a number) would make that conversion undefined: they are
// held at the range's ends (not a number gives 0).

#include <cmath>
#include <limits>

inline int TruncateToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}
