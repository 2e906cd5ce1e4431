/*
 * Keeps the table positions of the front and back line's boards and hands the offset between them
 * to the inspection run. Positions are stored through xy_line_positions(), which the homing layer
 * owns, and only the warning count and the last line visited are kept here. An x of 0 stands for a
 * position that was never set. Visiting a line passes on the offset first and then moves to
 * fiducial 1.
 */
#include "engine/machineio/legacy/XyLinePositions.h"

#include "engine/frame/log/Console.h"
#include "engine/frame/log/Log.h"
#include "engine/image/legacy/OlderConsoleTools.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"
#include "engine/machineio/legacy/XyCompat.h"
#include "engine/machineio/legacy/XyHoming.h"
#include "engine/machineio/links/StageServicesLink.h"
#include "engine/machineio/links/XyMenuLink.h"

namespace
{

struct LineState
{
    int warnings = 0;
    // Offered as the default at the next visit prompt, which overwrites it with the answer.
    int visitLine = 1;
};

LineState lineState;

} // namespace

void set_line_position(int n)
{
    // Checked before the position is read. It also covers the prompt, which passes on whatever
    // number was typed.
    if (n != 1 && n != 2)
        return;
    int x = 0;
    int y = 0;
    get_xytable_position(&x, &y);
    set_line_position_at(n, x, y);
}

void set_line_position_at(int n, int x, int y)
{
    if (n != 1 && n != 2)
        return;
    LinePositions& lines = xy_line_positions();
    lines.x[n - 1] = x;
    lines.y[n - 1] = y;
    ConsolePrintf("\nLine Position %d set to %8d %8d\n", n, x, y);
}

void set_line_position_prompt()
{
    int n = 1;
    prompt_int("\nType Line Number [1=Front, 2=Back] [%d] : ", &n);
    set_line_position(n);
}

void put_line_position(int mode)
{
    const LinePositions& lines = xy_line_positions();
    LogMessage("put_line_position", "inspection", LOG_LEVEL_GENERAL, LOG_ENTERING,
               "mode = %d, first = %d, line_position_x[0] = %d, line_position_x[1] = %d", mode,
               lineState.warnings, lines.x[0], lines.x[1]);
    ConsolePrintf("Mode %d\n", mode);
    if (lines.x[1] != 0)
    {
        const int dx = lines.x[1] - lines.x[0];
        const int dy = lines.y[1] - lines.y[0];
        ConsolePrintf("SetLinePosition %d %d %d\n", dx, dy, mode);
        xy_menu_link().SetBoardLine(dx, dy, mode);
    }
    else if (++lineState.warnings <= 2)
    {
        LogMessage("put_line_position", "inspection", LOG_LEVEL_GENERAL, LOG_NEITHER,
                   "Dual line positions not set");
        ConsolePrintf("Dual line positions not set \n");
    }
    LogMessage("put_line_position", "inspection", LOG_LEVEL_GENERAL, LOG_EXITING, "first = %d",
               lineState.warnings);
}

int check_dual_line_setup()
{
    const LinePositions& lines = xy_line_positions();
    // A difference in one axis is enough: (1000, 5000) and (1000, 90000) count as two lines.
    const bool differ = lines.x[0] != lines.x[1] || lines.y[0] != lines.y[1];
    if (lines.x[0] != 0 && differ)
        return 0;
    ConsolePrintf("\nError:  The system must be set up for Dual Line procesing to perform\n");
    ConsolePrintf("        this function: use F11 & F12 in the xytable menu to set it\n");
    ConsolePrintf("        Strike any Key\n");
    console_getch();
    return 1;
}

void visit_line_position(int n)
{
    put_line_position(n - 1);
    StageServicesLink& services = stage_services_link();
    services.GotoFiducial(1);
    services.SleepSeconds(0.1);
    wait_xytable();
    // The picture is taken after the wait, so that it shows the place the table has reached.
    ip_snap_update(2);
    refresh_screen();
}

void visit_line_position_prompt()
{
    prompt_int("\nType Line Number To Visit [1=Front, 2=Back] [%d] : ", &lineState.visitLine);
    visit_line_position(lineState.visitLine);
}

void xy_line_positions_reset()
{
    lineState = LineState{};
}
