/*
 * Checks the stop input once, before the move is started, not during it.
 */
#include "engine/machineio/legacy/MoveIfSafe.h"

#include "engine/machineio/legacy/XyCompat.h"
#include "engine/machineio/links/StageServicesLink.h"

int move_xy_if_safe(int x, int y)
{
    if (!stage_services_link().StopInputClear())
        return -1;
    return xy_move_to(x, y);
}
