/*
 * Passes the board code's table calls to the older table layer and hands back its status codes.
 */
#include "engine/machineio/legacy/TableMoveForBoard.h"

#include "engine/machineio/legacy/XyCompat.h"
#include "engine/machineio/legacy/XyHoming.h"
#include "engine/machineio/legacy/XyTable.h"

std::optional<int> TableMoveForBoard::MoveTo(int x, int y)
{
    return xy_move_to(x, y);
}

std::optional<int> TableMoveForBoard::Wait()
{
    return wait_xytable();
}

// The 1 leaves out the move to fiducial 1 after homing.
std::optional<int> TableMoveForBoard::GoHome(int* homeResult)
{
    return go_home(1, homeResult);
}

std::optional<int> TableMoveForBoard::SetOrigin(int x, int y)
{
    return set_xy_origin(x, y);
}

std::optional<int> TableMoveForBoard::SetOriginThird(int value)
{
    set_origin_ol(value);
    return 0;
}
