/*
 * Turns ring currents, gains and a selection mask into one grey level and paints it into a frame.
 * The setters store their values under one mutex, ignore rings that do not exist and clamp the
 * ambient grey and the spread. No result is cached: Grey and Render both compute the level anew
 * through GreyLocked, so a changed setting shows in the next call.
 */
#include "platform/sim/lighting/LightModel.h"

#include <algorithm>
#include <cmath>

namespace kyv::sim
{

namespace
{

bool IsRing(int ring)
{
    return ring >= 0 && ring < LightModel::kRings;
}

} // namespace

LightModel::LightModel()
{
    gains_.fill(0.1);
}

void LightModel::SetGain(int ring, double greyPerCurrent)
{
    std::lock_guard lock(mutex_);
    if (IsRing(ring))
        gains_[static_cast<std::size_t>(ring)] = greyPerCurrent;
}

void LightModel::SetCurrent(int ring, int current)
{
    std::lock_guard lock(mutex_);
    if (IsRing(ring))
        currents_[static_cast<std::size_t>(ring)] = current;
}

void LightModel::SelectRings(int mask)
{
    std::lock_guard lock(mutex_);
    selected_ = mask;
}

void LightModel::SetSpread(int spread)
{
    std::lock_guard lock(mutex_);
    spread_ = std::clamp(spread, 0, 255);
}

void LightModel::SetNoLight(int ring, bool dark)
{
    std::lock_guard lock(mutex_);
    if (IsRing(ring))
        dark_[static_cast<std::size_t>(ring)] = dark;
}

void LightModel::SetAmbient(int grey)
{
    std::lock_guard lock(mutex_);
    ambient_ = std::clamp(grey, 0, 255);
}

int LightModel::Current(int ring) const
{
    std::lock_guard lock(mutex_);
    return IsRing(ring) ? currents_[static_cast<std::size_t>(ring)] : -1;
}

int LightModel::SelectedRings() const
{
    std::lock_guard lock(mutex_);
    return selected_;
}

double LightModel::Grey() const
{
    std::lock_guard lock(mutex_);
    return GreyLocked();
}

// The caller must hold mutex_, which is not recursive. Render therefore calls this instead of
// Grey, as it already has the lock.
double LightModel::GreyLocked() const
{
    // With ambient 10, gain 0.1 and currents 500 and 300 on rings 0 and 1, mask 1 gives 60 and
    // mask 3 gives 90. A negative current counts as 0.
    double grey = ambient_;
    for (std::size_t ring = 0; ring < kRings; ++ring)
        if ((selected_ >> ring & 1) != 0 && !dark_[ring])
            grey += gains_[ring] * std::max(currents_[ring], 0);
    return std::min(grey, 255.0);
}

void LightModel::Render(unsigned char* pixels, int width, int height) const
{
    if (pixels == nullptr || width <= 0 || height <= 0)
        return;
    std::lock_guard lock(mutex_);
    const double grey = GreyLocked();
    // At 640 pixels a cell is 49 wide and 13 cells cover 637, so the min below puts the last three
    // columns into cell 12. Under 13 pixels the max keeps the divisor from being 0.
    const int cellWidth = std::max(1, width / kCells);
    for (int x = 0; x < width; ++x)
    {
        // Column k of the grid is raised by spread*k/12 - spread/2, so the
        // outermost cells differ by exactly the spread.
        const int k = std::min(x / cellWidth, kCells - 1);
        const double tilt = spread_ * k / (kCells - 1) - spread_ / 2;
        const auto value =
            static_cast<unsigned char>(std::clamp(std::lround(grey + tilt), 0L, 255L));
        for (int y = 0; y < height; ++y)
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)] = value;
    }
}

} // namespace kyv::sim
