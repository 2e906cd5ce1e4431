/*
 * Looks up a jog direction and a size index in two fixed tables and multiplies them into a pixel
 * step; an index outside either table gives no step, which callers use as their validity check.
 */
#include "engine/cominterfaces/stage/StageSteps.h"

#include <array>

namespace kyv::cominterfaces
{

std::optional<DisplayStep> StepOf(int direction, int moveSize)
{
    static constexpr std::array<int, 4> kSizes{1000, 100, 10, 1};
    static constexpr std::array<DisplayStep, 8> kDirections{
        DisplayStep{1, 0}, DisplayStep{0, 1},  DisplayStep{-1, 0},  DisplayStep{0, -1},
        DisplayStep{1, 1}, DisplayStep{-1, 1}, DisplayStep{-1, -1}, DisplayStep{1, -1}};
    if (direction < 0 || direction >= static_cast<int>(kDirections.size()) || moveSize < 0 ||
        moveSize >= static_cast<int>(kSizes.size()))
        return std::nullopt;
    // Direction 5 with size 1 gives (-100, 100): diagonals move the full size on both axes.
    const int size = kSizes[static_cast<std::size_t>(moveSize)];
    const DisplayStep unit = kDirections[static_cast<std::size_t>(direction)];
    return DisplayStep{unit.dx * size, unit.dy * size};
}

} // namespace kyv::cominterfaces
