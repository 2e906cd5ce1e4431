/*
 * Sits between callers that think in table or board microns and the selected driver, which takes
 * steps in its own frame. An absolute move is converted to steps, checked against the limits,
 * flipped, corrected by the 2-D calibration grid and then sent; a position read takes the same
 * path backwards. Every driver call goes through the function table cur_xy_driver, where an entry
 * may be null, and such a call mostly answers -1. One state record holds settings, origin, limits
 * and the homed flag. Select the driver first, since it supplies the step scale, then home and set
 * limits, because limits count only for a homed table.
 */
#include "engine/machineio/legacy/XyTable.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/frame/utilities/FileUtilities.h"
#include "engine/machineio/legacy/Calibration2d.h"
#include "engine/machineio/legacy/DriverTable.h"
#include "engine/machineio/legacy/XyCompat.h"
#include "engine/machineio/legacy/mei/MeiDriver.h"
#include "engine/machineio/legacy/u500/U500Driver.h"
#include "engine/machineio/links/StageServicesLink.h"
#include "platform/paths/Paths.h"
#include "platform/time/Clock.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace
{

constexpr double kMicronsPerThou = 25.4;
// Distance in microns that xy_move_to_limit keeps from each limit.
constexpr int kLimitMargin = 100;
constexpr int kLowVelocity = 1000;

struct XyTableState
{
    XyTableSettings settings;
    // -1 in both stands for no origin.
    int originX = -1;
    int originY = -1;
    int xMin = 0;
    int xMax = 0;
    int yMin = 0;
    int yMax = 0;
    int limitsEnabled = 0;
    int zMin = 0;
    int zMax = 0;
    int homed = 0;
    // Set once the marker file has been looked for, so that an unhomed table does not open it
    // again on every move.
    int homedFileChecked = 0;
    int moveRefused = 0;
    char refusal[92] = "";
    int disabled = 0;
    // In the driver's frame: steps after the flips and the grid offset.
    int lastTargetX = 0;
    int lastTargetY = 0;
    int lastScanX = 0; // board microns, as the scan's caller gave them
    int lastScanY = 0;
    int lineValue = 0; // the line values are read only: both stay 0
};

XyTableState state;

void Trace(const char* function, int direction, const char* format, int a, int b = 0)
{
    LogMessage(function, "inspection", LOG_LEVEL_GENERAL, direction, format, a, b);
}

// Mirrors a step position on each flipped axis. It is its own inverse, so moves and position reads
// share it: with max_step_pos 10000, 2500 becomes 7499 and 7499 becomes 2500 again.
void ApplyFlips(int& x, int& y)
{
    const XyTableSettings& s = state.settings;
    if (s.x_flip == -1)
        x = s.max_step_pos - x - 1;
    if (s.y_flip == -1)
        y = s.max_step_pos - y - 1;
}

bool HomedFilePresent()
{
    // The file's presence is the whole signal; nothing is read from it.
    std::FILE* file = std::fopen(kyv::paths::ToNative(xy_homed_marker_path()).c_str(), "r");
    if (file == nullptr)
        return false;
    std::fclose(file);
    return true;
}

} // namespace

XyTableSettings& xy_table_settings()
{
    return state.settings;
}

const char* xy_homed_marker_path()
{
    // Keeps the text alive after the return. The next call assigns it anew, so callers should not
    // hold on to the pointer.
    static std::string path;
    path = MakeRootedPath("tmp\\.homed");
    return path.c_str();
}

int select_xy_driver(const char* name)
{
    xy_driver* driver = find_xy_driver(name);
    // An unknown name keeps the current driver and its scale. The answer is 0 in both cases, so it
    // does not tell them apart.
    if (driver == nullptr)
        return 0;
    state.settings.micron_step = driver->micron_step;
    cur_xy_driver = driver;
    state.settings.max_step_pos = driver->max_step_pos;
    log_printf("Initialising XY Table driver: [%s] micron step = %d", driver->name,
               driver->micron_step);
    return 0;
}

// ---------------------------------------------------------------- driver access

int xy_init()
{
    LogMessage("xy_init", "inspection", LOG_LEVEL_GENERAL, LOG_ENTERING, "Stage = %p",
               static_cast<void*>(cur_xy_driver));
    if (cur_xy_driver->enable == nullptr)
    {
        LogMessage("xy_init", "inspection", LOG_LEVEL_GENERAL, LOG_EXITING, "returning -1");
        return -1;
    }
    state.disabled = 0;
    LogMessage("xy_init", "inspection", LOG_LEVEL_GENERAL, LOG_EXITING, nullptr);
    return cur_xy_driver->enable(1);
}

int xy_disable()
{
    // The moves call xy_enable_if_required, so the next one turns the table on again.
    state.disabled = 1;
    return cur_xy_driver->enable != nullptr ? cur_xy_driver->enable(0) : -1;
}

int xy_enable_if_required()
{
    Trace("xy_enable_if_required", LOG_ENTERING, "disabled = %d", state.disabled);
    if (state.disabled)
        xy_init();
    Trace("xy_enable_if_required", LOG_EXITING, "disabled = %d", state.disabled);
    return 0;
}

int xy_reinit(int how)
{
    if (cur_xy_driver->reinit == nullptr)
        return -1;
    state.disabled = 0;
    return cur_xy_driver->reinit(how);
}

int xy_home()
{
    if (cur_xy_driver->home == nullptr)
        return -1;
    xy_enable_if_required();
    const int result = cur_xy_driver->home(HOME_ALL);
    // A failed homing also clears the flag; xy_check_limits then depends on the marker file or
    // lets every target pass.
    state.homed = result == 0 ? 1 : 0;
    return result;
}

int xy_home_z()
{
    if (cur_xy_driver->home == nullptr)
        return -1;
    xy_enable_if_required();
    return cur_xy_driver->home(HOME_Z);
}

int xy_set_speeds(double acc_x, double acc_y, int vel_x, int vel_y)
{
    if (cur_xy_driver->set_acceleration == nullptr || cur_xy_driver->set_velocity == nullptr)
        return -1;
    const int step = state.settings.micron_step;
    // Warns only when both are low: 900 and 900 warn, 900 and 2000 do not. The speeds are sent
    // either way.
    if (vel_x < kLowVelocity && vel_y < kLowVelocity)
    {
        ConsolePrintf("\nXytable Warning: Velocities are LOW: %d %d\n", vel_x, vel_y);
        log_printf("Xytable Warning: Velocities are LOW: %d %d", vel_x, vel_y);
    }
    // An acc_x of 0 or less skips the acceleration call, whatever acc_y is. Negative velocities,
    // or two zeros, skip the velocity call. This lets a caller change one pair alone. Values are
    // scaled to steps, so 0.5 with micron_step 2 is sent as 1.0.
    if (acc_x > 0 && cur_xy_driver->set_acceleration(acc_x * step, acc_y * step, 0) == -1)
        return -1;
    if (vel_x >= 0 && vel_y >= 0 && (vel_x != 0 || vel_y != 0) &&
        cur_xy_driver->set_velocity(vel_x * step, vel_y * step) == -1)
        return -1;
    return 0;
}

int xy_apply_speeds()
{
    const XyTableSettings& s = state.settings;
    // The configured accelerations are used only once limits exist. Without them 0.5 is sent
    // instead, the settings stay as they are, and the call takes two seconds longer.
    if (state.limitsEnabled)
        return xy_set_speeds(std::atof(s.acceleration_x), std::atof(s.acceleration_y), s.velocity_x,
                             s.velocity_y);
    ConsolePrintf("\nWARNING !!!!  XYTABLE Software Limits are NOT enabled.\nAccelerations of %s "
                  "%s reduced to "
                  "0.5 0.5\n",
                  s.acceleration_x, s.acceleration_y);
    const int result = xy_set_speeds(0.5, 0.5, s.velocity_x, s.velocity_y);
    stage_services_link().SleepSeconds(2);
    return result;
}

int set_xy_accelerations(const char* acc_x, const char* acc_y)
{
    // A null text becomes an empty one, which atof reads as 0. A null acc_x thus leaves the
    // accelerations alone and sends just the velocities.
    return xy_set_speeds(std::atof(acc_x != nullptr ? acc_x : ""),
                         std::atof(acc_y != nullptr ? acc_y : ""), state.settings.velocity_x,
                         state.settings.velocity_y);
}

int xy_speeds_text(char* buffer, int size)
{
    const XyTableSettings& s = state.settings;
    if (buffer == nullptr || size <= 0)
        return -1;
    // Returns the length the full text needs, so an answer of size or more means that it was cut.
    return std::snprintf(buffer, static_cast<std::size_t>(size),
                         "XV = %6d, YV= %6d, XA= %s, YA= %s", s.velocity_x, s.velocity_y,
                         s.acceleration_x, s.acceleration_y);
}

int XYWait()
{
    if (cur_xy_driver->wait == nullptr)
        return -1;
    const int status = cur_xy_driver->wait();
    if (status == 0)
        return 0;
    // Records the driver's state at the moment of failure, before a caller re-initialises and
    // loses it. The file is opened for appending, and if it cannot be opened the status is still
    // returned.
    if (cur_xy_driver->dump_status != nullptr)
    {
        MakeDirectoryTree(MakeRootedPath("log"));
        const std::string path =
            kyv::paths::ToNative(MakeRootedPath("log\\xytable_error.log")).string();
        if (std::FILE* file = std::fopen(path.c_str(), "a"))
        {
            const std::time_t now = std::chrono::system_clock::to_time_t(kyv::timing::WallNow());
            char when[32] = "";
            ctime_r(&now, when);
            // The time from ctime_r already ends in a newline, so the format has none.
            std::fprintf(file, "\nXYWait: Status = %d (%s) before re-initialising at %s", status,
                         stage_status_text(status), when);
            cur_xy_driver->dump_status(file, 1);
            std::fclose(file);
        }
    }
    return status;
}

int xy_dump_status(std::FILE* file, int detail)
{
    return cur_xy_driver->dump_status != nullptr ? cur_xy_driver->dump_status(file, detail) : -1;
}

int xy_is_moving()
{
    return cur_xy_driver->is_moving != nullptr ? cur_xy_driver->is_moving() : -1;
}

int xy_get_limit_switches(int* x, int* y)
{
    return cur_xy_driver->get_limit_switches != nullptr ? cur_xy_driver->get_limit_switches(x, y)
                                                        : -1;
}

int xy_reference_position(int* x, int* y)
{
    if (cur_xy_driver->reference_position == nullptr || x == nullptr || y == nullptr)
        return -1;
    const int result = cur_xy_driver->reference_position(x, y);
    // Only the flips are undone here; no grid offset is taken off.
    ApplyFlips(*x, *y);
    return result;
}

int xy_talk()
{
    return cur_xy_driver->talk != nullptr ? cur_xy_driver->talk() : -1;
}

int xy_trace_position(int* x, int* y)
{
    return cur_xy_driver->trace_position != nullptr ? cur_xy_driver->trace_position(x, y) : -1;
}

int xy_trace_error(int* x, int* y)
{
    return cur_xy_driver->trace_error != nullptr ? cur_xy_driver->trace_error(x, y) : -1;
}

int xy_find_z_limits(int* z_min, int* z_max)
{
    return cur_xy_driver->find_z_limits != nullptr ? cur_xy_driver->find_z_limits(z_min, z_max)
                                                   : -1;
}

// ---------------------------------------------------------------- units

int xy_microns_to_steps(int microns)
{
    // With using_microns off, the value is taken in thousandths of an inch: 10 with micron_step 2
    // gives 10 x 2 x 25.4 = 508 steps. With it on, the result is 20.
    const XyTableSettings& s = state.settings;
    if (s.using_microns)
        return microns * s.micron_step;
    return static_cast<int>(static_cast<double>(microns) * s.micron_step * kMicronsPerThou);
}

int xy_steps_to_microns(int steps)
{
    const XyTableSettings& s = state.settings;
    // Guards the divisions below. Both of them drop the fraction: 25 steps at 10 per micron are 2.
    if (s.micron_step == 0)
        return 0;
    if (s.using_microns)
        return steps / s.micron_step;
    return static_cast<int>(static_cast<double>(steps) / (s.micron_step * kMicronsPerThou));
}

// ---------------------------------------------------------------- positions and moves

int xy_get_steps(int* x, int* y)
{
    if (cur_xy_driver->position == nullptr || x == nullptr || y == nullptr)
        return -1;
    int px = 0;
    int py = 0;
    const int result = cur_xy_driver->position(&px, &py);
    // Undo in the reverse order of a move: the grid offsets were added in
    // the driver's frame after the flips, so they come off before the flips
    // are undone.
    int dx = 0;
    int dy = 0;
    map_2d_calibration(px, py, &dx, &dy);
    px -= dx;
    py -= dy;
    ApplyFlips(px, py);
    *x = px;
    *y = py;
    return result;
}

int xy_location(int* x, int* y)
{
    int sx = 0;
    int sy = 0;
    const int result = xy_get_steps(&sx, &sy);
    Trace("xy_location", LOG_ENTERING, "ret = %d", result);
    // When the position cannot be read for want of a driver call, the steps are still 0 and so are
    // the microns; the result tells this apart from a real 0.
    const int mx = xy_steps_to_microns(sx);
    const int my = xy_steps_to_microns(sy);
    if (x != nullptr)
        *x = mx;
    if (y != nullptr)
        *y = my;
    Trace("xy_location", LOG_EXITING, "xmicron = %d, ymicron = %d", mx, my);
    return result;
}

int xy_move_abs_steps(int x, int y)
{
    if (cur_xy_driver->move_abs == nullptr)
        return -1;
    xy_enable_if_required();
    // Checked before the flips, because the limits are kept in table microns and not in the
    // driver's frame.
    if (!xy_check_limits(xy_steps_to_microns(x), xy_steps_to_microns(y)))
    {
        log_printf("Absolute move was refused (-2) !!");
        state.moveRefused = 1;
        return kMoveOutsideLimits;
    }
    state.moveRefused = 0;
    log_printf("xy moveabs Before %8d %8d", x, y);
    // The flip comes first, as the grid is looked up in the driver's frame. With max_step_pos
    // 10000, a flipped x of 2500 becomes 7499, and a grid offset of 3 makes the target 7502.
    ApplyFlips(x, y);
    int dx = 0;
    int dy = 0;
    map_2d_calibration(x, y, &dx, &dy);
    log_printf("xy moveabs After  %8d %8d (%2d %2d) -> Offset= %4d %4d Dummy1= %d %d", x + dx,
               y + dy, state.settings.x_flip, state.settings.y_flip, dx, dy, 2, 3);
    state.lastTargetX = x + dx;
    state.lastTargetY = y + dy;
    return cur_xy_driver->move_abs(x + dx, y + dy);
}

int xy_move_steps(int x, int y)
{
    xy_enable_if_required();
    return xy_move_abs_steps(x, y);
}

int xy_move_abs(int x, int y)
{
    xy_enable_if_required();
    return xy_move_abs_steps(xy_microns_to_steps(x), xy_microns_to_steps(y));
}

int xy_move_abs_checked(int x, int y)
{
    xycompat_check_moved(11, 11);
    return xy_move_abs(x, y);
}

int xy_move_board_abs(int x, int y)
{
    if (state.originX == -1)
        return -1;
    // With the origin at (50000, 20000), board point (1000, 2000) is table point (51000, 22000).
    return xy_move_abs(x + state.originX, y + state.originY);
}

int xy_move_rel_steps(int dx, int dy)
{
    if (cur_xy_driver->move_rel == nullptr)
        return -1;
    xy_enable_if_required();
    log_printf("relative move by %7d %7d", dx, dy);
    // A distance needs just the sign of the flip, since max_step_pos cancels out between two
    // mirrored positions. The flip settings therefore have to be 1 or -1.
    return cur_xy_driver->move_rel(dx * state.settings.x_flip, dy * state.settings.y_flip);
}

int xy_move_rel(int dx, int dy)
{
    return xy_move_rel_steps(xy_microns_to_steps(dx), xy_microns_to_steps(dy));
}

// Directions outside 0..7 have no target and are refused.
int xy_move_to_limit(int direction)
{
    // Without limits there is no edge to aim at.
    if (!state.limitsEnabled || direction < 0 || direction > 7)
        return -1;
    int cx = 0;
    int cy = 0;
    if (xy_location(&cx, &cy) != 0)
        return -1;
    const int right = state.xMax - kLimitMargin;
    const int left = state.xMin + kLimitMargin;
    const int top = state.yMax - kLimitMargin;
    const int bottom = state.yMin + kLimitMargin;
    // Each pair indexes pickX and pickY, where 0 keeps the current coordinate, 1 is the maximum
    // side and 2 the minimum side. Directions 0 to 3 are top, right, bottom and left; 4 to 7 are
    // the corners, starting at top right and going round through bottom right. With xMax 400000,
    // right means 399900.
    static const int kTargets[8][2] = {{0, 1}, {1, 0}, {0, 2}, {2, 0},
                                       {1, 1}, {1, 2}, {2, 2}, {2, 1}};
    const int pickX[3] = {cx, right, left};
    const int pickY[3] = {cy, top, bottom};
    const int tx = pickX[kTargets[direction][0]];
    const int ty = pickY[kTargets[direction][1]];
    xy_set_speeds(0.8, 0.8, 10000, 10000);
    xy_move_abs(tx, ty);
    xy_apply_speeds();
    return 1;
}

int xy_stop()
{
    // Stopping is not an entry of the function table, so the driver is recognised by its name. For
    // any other driver nothing is sent and 0 is returned.
    if (cur_xy_driver == find_xy_driver("u500"))
        return u500_stop();
    if (cur_xy_driver == find_xy_driver("MEI"))
        return MEI_abort_motion();
    return 0;
}

int xy_last_scan_target(int* x, int* y)
{
    *x = state.lastScanX;
    *y = state.lastScanY;
    return 0;
}

// Takes a board point through the same steps as an absolute move, but gives the target to the
// driver's scan_move together with the Z values. The order of check, flip and grid offset has to
// match xy_move_abs_steps, or scans and plain moves would end at different places.
int xy_prepare_scan_move(int x, int y, int step, const int* z_values, int z_count)
{
    if (!stage_services_link().StopInputClear())
        return -1;
    xycompat_check_moved(11, 11);
    int ox = 0;
    int oy = 0;
    // Without an origin ox and oy stay 0, and the board point is used as a table point.
    get_xy_origin(&ox, &oy);
    xy_enable_if_required();
    if (!xy_check_limits(x + ox, y + oy))
    {
        state.moveRefused = 1;
        return kMoveOutsideLimits;
    }
    state.moveRefused = 0;
    int sx = xy_microns_to_steps(x + ox);
    int sy = xy_microns_to_steps(y + oy);
    ApplyFlips(sx, sy);
    int dx = 0;
    int dy = 0;
    map_2d_calibration(sx, sy, &dx, &dy);
    sx += dx;
    sy += dy;
    state.lastTargetX = sx;
    state.lastTargetY = sy;
    // Noted before the driver is asked, so the last scan target is kept even when scan_move fails.
    state.lastScanX = x;
    state.lastScanY = y;
    if (cur_xy_driver->scan_move == nullptr ||
        cur_xy_driver->scan_move(sx, sy, step, z_values, z_count) < 0)
        return -1;
    // The remembered table position changes only after the driver has accepted the move.
    set_xytable_position(x, y);
    return 0;
}

int xy_move_error(int* dx, int* dy)
{
    int x = 0;
    int y = 0;
    xy_get_steps(&x, &y);
    const int ex = x - state.lastTargetX;
    const int ey = y - state.lastTargetY;
    if (dx != nullptr)
        *dx = ex;
    if (dy != nullptr)
        *dy = ey;
    return ex + ey;
}

// Tells whether the last checked move was refused. The text comes from the last limit test, which
// may have passed, and the caller's buffer must hold the 92 characters of refusal.
int get_xy_move_refused(char* text)
{
    if (text != nullptr)
        std::strcpy(text, state.refusal);
    return state.moveRefused;
}

// ---------------------------------------------------------------- origin

int get_xy_origin(int* x, int* y)
{
    // Leaves x and y untouched when there is no origin, so callers can preset them.
    if (state.originX == -1 && state.originY == -1)
        return -1;
    if (x != nullptr)
        *x = state.originX;
    if (y != nullptr)
        *y = state.originY;
    return 0;
}

int set_xy_origin(int x, int y)
{
    state.originX = x;
    state.originY = y;
    return 0;
}

int xy_set_origin_here(int x, int y)
{
    // The table has to be at rest, or the position read below would not belong to the board point.
    XYWait();
    int lx = 0;
    int ly = 0;
    if (xy_location(&lx, &ly) != 0)
        return -1;
    // The origin is the table position less the board point: at table x 51000 with board x 1000 it
    // becomes 50000.
    state.originX = lx - x;
    state.originY = ly - y;
    return 0;
}

int get_xy_origin_steps(int* x, int* y)
{
    if (state.originX == -1 || state.originY == -1)
        return -1;
    if (x != nullptr)
        *x = xy_microns_to_steps(state.originX);
    if (y != nullptr)
        *y = xy_microns_to_steps(state.originY);
    return 0;
}

// ---------------------------------------------------------------- limits

int set_xy_limits(int x_min, int x_max, int y_min, int y_max)
{
    state.xMin = x_min;
    state.xMax = x_max;
    state.yMin = y_min;
    state.yMax = y_max;
    // Nothing but xy_table_reset turns this off again.
    state.limitsEnabled = 1;
    return 0;
}

int set_z_limits(int z_min, int z_max)
{
    state.zMin = z_min;
    state.zMax = z_max;
    return 0;
}

int xy_limits_enabled()
{
    return state.limitsEnabled;
}

int z_in_stage_limits(int z)
{
    // The ends themselves are outside, unlike the X and Y test, so with both limits at 0 no height
    // passes.
    return state.zMin < z && z < state.zMax ? 1 : 0;
}

// Answers 1 when the target may be approached. The range is tested only for a homed table with
// limits set; in other cases every target passes, as positions have no fixed reference before
// homing.
int xy_check_limits(int x, int y)
{
    if (!state.homed)
    {
        if (state.homedFileChecked)
            return 1;
        // A marker file stands in for a homing done in this run. It is looked for once, so a file
        // that appears later has no effect until a reset.
        if (HomedFilePresent())
            state.homed = 1;
        state.homedFileChecked = 1;
        if (!state.homed)
            return 1;
    }
    if (!state.limitsEnabled)
        return 1;
    // Written for passing targets as well, in whole millimetres, while the test below uses microns
    // and includes both ends.
    std::snprintf(state.refusal, sizeof state.refusal,
                  "testing X: %4d in %4d %4d, Y: %4d in %4d %4d", x / 1000, state.xMin / 1000,
                  state.xMax / 1000, y / 1000, state.yMin / 1000, state.yMax / 1000);
    log_printf("%s", state.refusal);
    return state.xMin <= x && x <= state.xMax && state.yMin <= y && y <= state.yMax ? 1 : 0;
}

int get_line_position_value(int /*line*/)
{
    // The dual-line processing level chooses between the two line values,
    // which nothing sets: both are 0.
    return state.lineValue;
}

void xy_table_reset()
{
    // Clears settings, origin, limits and the homed flag together, and goes back to the first
    // driver of the table. Its step scale is not copied into the settings here; select_xy_driver
    // does that.
    state = XyTableState{};
    cur_xy_driver = &xy_drivers[0];
}
