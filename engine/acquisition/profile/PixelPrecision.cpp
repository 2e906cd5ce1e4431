#include "engine/acquisition/profile/PixelPrecision.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr int kFinestPower = 16;

int FloorLog2(double value)
{
    return value >= 1 && std::isfinite(value) ? static_cast<int>(std::floor(std::log2(value))) : 0;
}

} // namespace

PixelPrecisionChoice ChoosePixelPrecision(int windowHeight, double subPixelFactor)
{
    PixelPrecisionChoice choice;
    // Whole rows first: 256 / height as the camera's integer division.
    choice.allowed = FloorLog2(256 / std::max(windowHeight, 1));
    // Held to a power a message can print; no camera steps finer.
    choice.calibrated = std::min(FloorLog2(subPixelFactor), kFinestPower);
    choice.precision = std::min(choice.calibrated, choice.allowed);
    return choice;
}
