/*
 * Moves the table for the older callers and remembers the commanded position in one file-wide
 * state. Moves first go through xycompat_check_moved, which waits if an earlier large move is
 * still marked as not waited for. The position changes as soon as a move is accepted, not when it
 * ends, so callers must use wait_xytable before relying on the table being there. That wait also
 * clears the mark and enters or leaves the machine error.
 */
#include "engine/machineio/legacy/XyCompat.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/Log.h"
#include "engine/machineio/legacy/MachineError.h"
#include "engine/machineio/legacy/XyTable.h"

#include <cstdlib>

namespace
{

constexpr int kMovedThreshold = 10;

struct CompatState
{
    int x = 0;
    int y = 0;
    int preRecorded = 0;
    int preRecordedX = 0;
    int preRecordedY = 0;
    int moved = 0;
};

CompatState state;

void Trace(const char* function, int direction, const char* format, int a, int b = 0, int c = 0)
{
    LogMessage(function, "inspection", LOG_LEVEL_GENERAL, direction, format, a, b, c);
}

} // namespace

int xycompat_check_moved(int dx, int dy)
{
    if (state.moved)
    {
        log_printf("xycompat: table has moved and there was no wait? (%d %d)", dx, dy);
        state.moved = 0;
        XYWait();
    }
    // Both values must exceed 10 to set the flag: (500, 0) leaves it as it was, (11, 11) sets it.
    if (std::abs(dx) > kMovedThreshold && std::abs(dy) > kMovedThreshold)
        state.moved = 1;
    return 0;
}

int clear_xy_moved_flag()
{
    state.moved = 0;
    return 0;
}

int delta_xytable(int dx, int dy)
{
    Trace("delta_xytable", LOG_ENTERING, "dx = %d, dy = %d", dx, dy);
    xycompat_check_moved(dx, dy);
    const int rc = xy_move_rel(dx, dy);
    if (rc >= 0)
    {
        // A refused move leaves the position alone. From (1000, 2000) an accepted move of (500,
        // -300) gives (1500, 1700).
        state.x += dx;
        state.y += dy;
    }
    Trace("delta_xytable", LOG_EXITING, "x_pos = %d, y_pos = %d, ret = %d", state.x, state.y, rc);
    return rc;
}

int xy_move_to(int x, int y)
{
    // 11 is just over the threshold of 10, so an absolute move of any distance marks the table as
    // moved.
    xycompat_check_moved(11, 11);
    const int rc = xy_move_board_abs(x, y);
    if (rc >= 0)
    {
        state.x = x;
        state.y = y;
    }
    return rc;
}

int xy_move_steps_checked(int x, int y)
{
    xycompat_check_moved(11, 11);
    return xy_move_steps(x, y);
}

int set_xytable(int x, int y)
{
    Trace("set_xytable", LOG_ENTERING, "xmicron = %d, ymicron = %d", x, y);
    state.x = x;
    state.y = y;
    const int rc = xy_set_origin_here(x, y);
    Trace("set_xytable", LOG_EXITING, "res = %d", rc);
    return rc;
}

int set_pre_recorded_position(int x, int y)
{
    state.preRecordedX = x;
    state.preRecordedY = y;
    state.preRecorded = 1;
    return 0;
}

int pre_record_position(int x, int y)
{
    return set_pre_recorded_position(x, y);
}

int do_move()
{
    Trace("do_move", LOG_ENTERING, "PreRecorded = %d, PreRecordedXPos = %d, PreRecordedYPos = %d",
          state.preRecorded, state.preRecordedX, state.preRecordedY);
    if (!state.preRecorded)
    {
        Trace("do_move", LOG_EXITING, "returning 0", 0);
        return 0;
    }
    // Cleared before the move, so a target is used once, even when the move fails.
    state.preRecorded = 0;
    const int rc = xy_move_to(state.preRecordedX, state.preRecordedY);
    Trace("do_move", LOG_EXITING, "returning res = %d", rc);
    return rc;
}

int get_xytable_position(int* x, int* y)
{
    if (x != nullptr)
        *x = state.x;
    if (y != nullptr)
        *y = state.y;
    return 0;
}

int set_xytable_position(int x, int y)
{
    state.x = x;
    state.y = y;
    return 0;
}

int wait_xytable()
{
    // The mark is cleared first, since this wait answers it whatever the status.
    state.moved = 0;
    const int rc = XYWait();
    if (rc < 0)
        enter_machine_error();
    else
        leave_machine_error();
    return rc;
}

int xy_init_table()
{
    return xy_init();
}

int xy_disable_table()
{
    return xy_disable();
}

void xycompat_reset()
{
    state = CompatState{};
    machine_error_reset();
}
