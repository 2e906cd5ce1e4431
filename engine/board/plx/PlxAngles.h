#pragma once
// Angle classes of placement orientations (degrees).

#include <cstdint>

// At 90 or 270 degrees, or an angle that rounds to them; negative angles
// count as even.
inline bool IsOddQuadrant(std::int32_t orientation)
{
    const long long q = static_cast<long long>(orientation * (1.0 / 90) + 0.5);
    return (static_cast<long long>(static_cast<double>(q) * 90.0) / 90) % 2 == 1;
}

inline bool IsRightAngle(std::int32_t orientation)
{
    return orientation % 90 == 0;
}
