#include "engine/machineio/legacy/TableMoveForBoard.h"

#include "engine/machineio/legacy/XyCompat.h"

std::optional<int> TableMoveForBoard::MoveTo(int x, int y)
{
    return xy_move_to(x, y);
}

std::optional<int> TableMoveForBoard::Wait()
{
    return wait_xytable();
}
