#pragma once
// The steps of the stage's jog and pan: the interface's directions and step
// sizes as display pixels.

#include <optional>

namespace kyv::cominterfaces
{

struct DisplayStep
{
    int dx = 0;
    int dy = 0;
};

// The interface's move options.
enum class MoveOption : int
{
    Either = 0,
    AlwaysMoveStage = 1,
    NeverMoveStage = 2,
};

// The step of `moveSize` (large 0 to tiny 3: 1000, 100, 10, 1 pixels) in
// `direction` (E, S, W, N, SE, SW, NW, NE: 0 to 7; east is +x, south +y on
// the display). Nothing for a value outside the interface's lists.
std::optional<DisplayStep> StepOf(int direction, int moveSize);

} // namespace kyv::cominterfaces
