#pragma once
// A rotation brought into (-pi, pi] by whole turns. (Folding by half turns,
// as the older code did, turned a fiducial line near 180 degrees the wrong
// way round.)

#include <cmath>
#include <numbers>

inline double fold_rotation(double radians)
{
    if (!std::isfinite(radians))
        return 0.0;
    constexpr double kTurn = 2.0 * std::numbers::pi;
    radians = std::remainder(radians, kTurn); // [-pi, pi]
    if (radians <= -std::numbers::pi)
        radians += kTurn;
    return radians;
}
