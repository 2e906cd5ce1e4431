/*
 * Finds how far the XY table can travel by driving it into its edges, then makes the result the
 * layer's limits and saves it in the parameter file. The search homes first, records one corner,
 * crosses to the opposite corner in steps until a wait fails, and records that one too. A failed
 * wait is the normal sign of an edge here, not an error. The driver in use decides the step sizes,
 * and the "li" setting decides which corner supplies which limit. Positions are written straight
 * into the array behind xy_stage_limits() while the search runs.
 */
#include "engine/machineio/legacy/XyLimitFinder.h"

#include "engine/frame/control/ControlBridges.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/ConsoleInput.h"
#include "engine/machineio/legacy/XyCompat.h"
#include "engine/machineio/legacy/XyHoming.h"
#include "engine/machineio/legacy/XyTable.h"
#include "engine/machineio/legacy/XyTableMenu.h"
#include "engine/machineio/legacy/mei/MeiDriver.h"
#include "engine/machineio/legacy/u500/U500Driver.h"
#include "engine/machineio/links/StageServicesLink.h"

#include <algorithm>
#include <array>

namespace
{

// Also the size of the position history in EdgeOfAxis, so the loop there cannot write past it.
constexpr int kEdgeSteps = 200;
constexpr int kSystemErrorHoming = 2;

// The reach of a search is stepLimit times step: 1000 x 500 = 500000 for the MEI controller, 400 x
// 2000 = 800000 otherwise.
struct EdgeSearch
{
    int stepLimit;
    int step;
};

bool MeiInUse()
{
    return MEI_initialised() != 0;
}

// The older configuration's "li" setting: the small-step search of the home
// corners and no ordering of the limits found.
bool SmallStepMode()
{
    return older_config().xyLimitSetting != 0;
}

void Pause(double seconds)
{
    stage_services_link().SleepSeconds(seconds);
}

// Steps (dx, dy) while the waits succeed; true when the step limit ran out.
bool StepToEdge(const EdgeSearch& search, int dx, int dy, const char* progress, int progressBit)
{
    int steps = 0;
    while (wait_xytable() == 0 && steps < search.stepLimit)
    {
        // A bit test thins out the progress lines: bit 1 prints on every second step, bit 4 prints
        // four steps and then skips four.
        if (steps & progressBit)
            ConsolePrintf(progress, steps + 1);
        ++steps;
        stage_axis_move(dx, dy);
        Pause(0.1);
    }
    wait_seconds(1);
    // Fewer steps than the limit means that a wait failed, so the edge was reached. Otherwise the
    // table is enabled again before true is returned.
    if (steps < search.stepLimit)
        return false;
    xy_init();
    ConsolePrintf("\n\nMovement Error:  Restarting\n");
    return true;
}

// Steps one axis and returns the position two steps before the end, or the
// start when fewer than two steps were made.
int EdgeOfAxis(int dx, int dy, int start, const char* logFormat)
{
    std::array<int, kEdgeSteps> history{};
    int steps = 0;
    for (; steps < kEdgeSteps; ++steps)
    {
        int x = 0;
        int y = 0;
        xy_location(&x, &y);
        // The position is taken before the move, so history[k] is where the axis stood after k
        // steps.
        history[static_cast<std::size_t>(steps)] = dx != 0 ? x : y;
        if (dx != 0)
            log_printf(logFormat, steps);
        else
            log_printf(logFormat, dy, steps);
        delta_xytable(dx, dy);
        stage_services_link().SleepMicroseconds(10000);
        if (wait_xytable() != 0)
        {
            // Counts the step that failed, so that steps is the number of moves made on both ways
            // out of the loop.
            ++steps;
            break;
        }
    }
    // If the 5th move fails, steps is 5 and history[3] is returned, the place reached after three
    // moves and so clear of the edge.
    return steps >= 2 ? history[static_cast<std::size_t>(steps - 2)] : start;
}

void LogLimits(const char* format, const int* l)
{
    log_printf(format, l[0], l[1], l[2], l[3]);
}

} // namespace

int stage_axis_move(int dx, int dy)
{
    // The mapping rewrites dx and dy in place, so it has to come before the move.
    if (MeiInUse())
        MEI_map_move_axes(&dx, &dy);
    else
        u500_map_move_axes(&dx, &dy);
    return delta_xytable(dx, dy);
}

void find_home_edges(int dx, int dy, int* x, int* y)
{
    int oldX = 0;
    int oldY = 0;
    xy_location(&oldX, &oldY);
    *x = oldX;
    *y = oldY;
    // Each axis is tried only when the table is ready. If the wait fails, that axis keeps its
    // start position as the result.
    if (wait_xytable() == 0)
        *x = EdgeOfAxis(dx, 0, oldX, "Stage X Movement to the home edge in small steps) %3d");
    if (wait_xytable() == 0)
        *y = EdgeOfAxis(0, dy, oldY, "Stage Y Movement to the home edge in small steps %d) %3d");
    log_printf("Old X Lim= %d %d (now)  Old YLim= %d %d (now)", oldX, *x, oldY, *y);
}

void find_xytable_limits()
{
    ConsolePrintf("\nDo you really want to set the xytable Limits (y/n) : ");
    if (!stub_returns_one())
        return;
    XyTableSettings& settings = xy_table_settings();
    // Low accelerations for the whole search, because the table is run into its edges on purpose.
    xy_set_speeds(0.5, 0.5, settings.velocity_x, settings.velocity_y);
    ConsolePrintf("Automatic Limits finding software  Release 1.0\n\n");
    ConsolePrintf("Stage 0: Starting the home procedure\n");
    if (xy_home() == -1)
    {
        ConsolePrintf("\n\nHoming Error:  Pull the system off the Limits and restart\n");
        post_system_error(kSystemErrorHoming);
        return;
    }
    xytable_menu_wait_refresh();
    Pause(0.1);
    xytable_menu_wait_refresh();

    // Points into the layer's own limits: every value found replaces the kept one at once, also
    // when the search is left early.
    int* l = xy_stage_limits().values; // x min, x max, y min, y max, z min, z max
    // Small-step mode takes x max and y max at the home corner and the minima at the far one.
    // Otherwise the home corner gives x min and y max, and the far corner x max and y min.
    const bool smallSteps = SmallStepMode();
    if (smallSteps)
        find_home_edges(100, 100, &l[1], &l[3]);
    else
        xy_location(&l[0], &l[3]);
    ConsolePrintf("\nStage 1: Min x = %6d, Max Y = %6d\n", l[0], l[3]);

    // One long move covers most of the way, so that the stepping below has only the rest to do.
    const bool mei = MeiInUse();
    if (mei)
        stage_axis_move(405000, -405000);
    else
        stage_axis_move(175000, -225000);
    Pause(0.1);
    const EdgeSearch search = mei ? EdgeSearch{1000, 500} : EdgeSearch{400, 2000};

    StepToEdge(search, 0, -search.step, "Stage 2: (Y Movement to the edge) %d\n", 4);
    // Backs off the Y edge by one step before X is searched.
    if (!mei)
        stage_axis_move(0, search.step);
    Pause(0.1);
    ConsolePrintf("Stage 3: Move back in Y\n");
    wait_seconds(1);

    StepToEdge(search, search.step, 0, "Stage 4: (X Movement to the edge) %d\n", 1);
    ConsolePrintf("Stage 5: Move back in X\n");
    wait_seconds(1);
    if (!mei)
        stage_axis_move(-100, 0);

    if (xytable_menu_wait_refresh() != 0)
    {
        ConsolePrintf("\nXY table Error detected: Do you want to Quit (y/n) : ");
        if (stub_returns_one())
            return;
        xy_init();
    }

    const char* stage6 = "\nStage 6: Min X = %6d, Max X = %6d, Min Y = %6d, Max Y = %6d\n";
    if (smallSteps)
    {
        find_home_edges(-100, -100, &l[0], &l[2]);
        ConsolePrintf(stage6, l[0], l[1], l[2], l[3]);
        LogLimits("Stage 6: Min X = %6d, Max X = %6d, Min Y = %6d, Max Y = %6d", l);
    }
    else
    {
        xy_location(&l[1], &l[2]);
        ConsolePrintf(stage6, l[0], l[1], l[2], l[3]);
        LogLimits("Limit Set 6: Min X = %6d, Max X = %6d, Min Y = %6d, Max Y = %6d", l);
        // xy_check_limits needs min <= max, but the corners may read the other way round: 300000
        // and 2000 become 2000 and 300000.
        if (l[1] < l[0])
            std::swap(l[0], l[1]);
        if (l[3] < l[2])
            std::swap(l[2], l[3]);
        ConsolePrintf("\nStage 6a Min X = %6d, Max X = %6d, Min Y = %6d, Max Y = %6d\n", l[0], l[1],
                      l[2], l[3]);
        LogLimits("Limit Set 6a Min X = %6d, Max X = %6d, Min Y = %6d, Max Y = %6d", l);
        xy_apply_speeds();
    }
    // Microns to whole millimetres: 2000 to 450000 gives 448.
    const int travelX = (l[1] - l[0]) / 1000;
    const int travelY = (l[3] - l[2]) / 1000;
    log_printf("End of Limits Setting: Dx= %d Dy= %d", travelX, travelY);
    // A driver without a Z search leaves l[4] and l[5] as they were, so the earlier Z limits stay
    // in force.
    xy_find_z_limits(&l[4], &l[5]);
    set_xy_limits(l[0], l[1], l[2], l[3]);
    set_z_limits(l[4], l[5]);
    if (smallSteps)
    {
        stage_services_link().GotoFiducial(1);
        save_xy_parms();
        log_printf("XY Table Travel is %d x %d mm", travelX, travelY);
        ConsolePrintf("XY Table Travel is %d x %d mm\n", travelX, travelY);
        // Lets the move to the fiducial end before the speeds are changed back from the slow ones.
        wait_xytable();
        xy_apply_speeds();
    }
    else
    {
        save_xy_parms();
        stage_services_link().GotoFiducial(1);
    }
}
