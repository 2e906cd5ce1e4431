/*
 * Homes the XY table and keeps its home status, stage limits, line positions and rehome counter,
 * and stores the table's parameters in a text file. go_home_limited starts the table, waits out a
 * stop, then repeats xy_home until a wait ends without an emergency stop or time-out and the
 * counter has not changed meanwhile. save_xy_parms writes one line per group, and load_xy_parms
 * picks the reader by the line's first letter, so both must change together. Loading also starts
 * the table and applies the values to it.
 */
#include "engine/machineio/legacy/XyHoming.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"
#include "engine/machineio/legacy/StageDriver.h"
#include "engine/machineio/legacy/XyCompat.h"
#include "engine/machineio/legacy/XyTable.h"
#include "engine/machineio/links/MachineControlLink.h"
#include "engine/machineio/links/StageServicesLink.h"
#include "platform/paths/Files.h"
#include "platform/paths/Paths.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

namespace
{

constexpr int kJogMicrons = 1000;
constexpr int kParmsLinePiece = 80; // lines are read in pieces of up to 79 characters

struct HomingState
{
    // 0 counts as homed and is also the starting value; -1 is set while go_home_limited runs and
    // stays when it gives up.
    int homeStatus = 0;
    // Set by a good homing and cleared when an attempt has to be repeated; limit switches are
    // stepped off only while it is set.
    int homedBefore = 0;
    StageLimits stageLimits;
    LinePositions linePositions;
    int originThird = -1;
};

HomingState state;
// Counted by the system state's thread while go_home reads it.
std::atomic<int> rehomeCounter{0};

bool WaitedOut(int status)
{
    return status == STAGE_EM_STOP || status == STAGE_TIMEOUT;
}

std::string ParmsNativePath()
{
    return kyv::paths::ToNative(MakeRootedPath(xy_parms_file())).string();
}

} // namespace

int get_xy_home_status()
{
    return state.homeStatus;
}

int set_xy_home_status(int value)
{
    state.homeStatus = value;
    return value;
}

int get_rehome_counter()
{
    return rehomeCounter.load();
}

int set_rehome_counter(int value)
{
    rehomeCounter = value;
    return value;
}

int get_xy_estop_count()
{
    // A second name for the rehome counter: both pairs of functions read and write the same value.
    return get_rehome_counter();
}

int set_xy_estop_count(int count)
{
    return set_rehome_counter(count);
}

StageLimits& xy_stage_limits()
{
    return state.stageLimits;
}

LinePositions& xy_line_positions()
{
    return state.linePositions;
}

// -1 means no value and leaves the stored one; only xy_homing_reset brings -1 back.
void set_origin_ol(int value)
{
    if (value != -1)
        state.originThird = value;
}

int get_origin_ol()
{
    return state.originThird;
}

void write_stage_limits(std::string& file)
{
    // The first four values are for XY, the last two for Z. The words below must start with 's'
    // and 'z', since load_xy_parms chooses the reader by the first letter.
    const int* l = state.stageLimits.values;
    char text[160];
    std::snprintf(text, sizeof text, "stage_limits %7d %7d  %7d %7d\nz_stage_limits %7d %7d\n",
                  l[0], l[1], l[2], l[3], l[4], l[5]);
    file += text;
}

void read_stage_limits(const char* line)
{
    int* l = state.stageLimits.values;
    // Starts from the current limits, so numbers missing at the end of the line keep their old
    // values.
    int values[4] = {l[0], l[1], l[2], l[3]};
    std::sscanf(line, "%*s %d %d %d %d", &values[0], &values[1], &values[2], &values[3]);
    std::memcpy(l, values, sizeof values);
    log_printf("putlimits: %6d %6d %6d %6d", l[0], l[1], l[2], l[3]);
    set_xy_limits(l[0], l[1], l[2], l[3]);
}

void read_z_stage_limits(const char* line)
{
    int* l = state.stageLimits.values;
    std::sscanf(line, "%*s %d %d", &l[4], &l[5]);
    log_printf("putlimits: %6d %6d", l[4], l[5]);
    set_z_limits(l[4], l[5]);
}

int go_home(int no_fid, int* home_result)
{
    return go_home_limited(no_fid, home_result, kyv::machineio::HomeLimits{});
}

int go_home_limited(int no_fid, int* home_result, const kyv::machineio::HomeLimits& ends)
{
    StageServicesLink& services = stage_services_link();
    MachineControlLink& control = machine_control_link();
    ConsolePrintf("\nHoming XY Table . . . . please wait\n");
    xy_init();
    services.SleepMicroseconds(10000);

    int limitX = 0;
    int limitY = 0;
    const int limits = xy_get_limit_switches(&limitX, &limitY);
    log_printf("Limits are %3d %3d, res = %d", limitX, limitY, limits);
    if (limits != -1)
    {
        ConsolePrintf("Limits are %3d %3d, res= %d\n", limitX, limitY, limits);
        // Before a first good homing the readings are only reported; afterwards 1 means a jog of
        // +1000 microns and 2 one of -1000.
        if (state.homedBefore)
        {
            // Step off a switch that is on before homing.
            if (limitX == 1 || limitX == 2)
                delta_xytable(limitX == 1 ? kJogMicrons : -kJogMicrons, 0);
            if (limitY == 1 || limitY == 2)
                delta_xytable(0, limitY == 1 ? kJogMicrons : -kJogMicrons);
            services.SleepSeconds(0.1);
            wait_xytable();
        }
        else
        {
            ConsolePrintf("System thinks it is on the Limits, but it hasnt homed\n");
            log_printf("u500: System thinks it is on the Limits, but it hasnt homed");
        }
    }

    // An emergency stop or a time-out is waited out, as long as the engine
    // runs and the client has not stopped its homing.
    const auto stopped = [&ends] { return ends.stopped && ends.stopped(); };
    int waited = wait_xytable();
    while (WaitedOut(waited) && !control.KillRequested() && !stopped())
    {
        services.SleepSeconds(1);
        log_printf("find_xytable_edges: wait_xytable() = %d", waited);
        waited = wait_xytable();
    }

    // Not homed until an attempt succeeds; the early returns below leave -1 in place.
    state.homeStatus = -1;
    // The count before the attempt. If another thread changes it meanwhile, the attempt does not
    // count as homed, even when the wait ends well.
    int counter = rehomeCounter.load();
    int attempts = 0;
    while (state.homeStatus != 0)
    {
        if (control.KillRequested())
        {
            log_printf("go_home: stopped by the kill request");
            return -3;
        }
        if (stopped())
        {
            log_printf("go_home: stopped by the request's stop, the table is not homed");
            return -3;
        }
        // 0 sets no limit. With 3, three attempts are made and the fourth pass returns -3.
        if (ends.attempts > 0 && attempts == ends.attempts)
        {
            log_printf("go_home: not homed after %d attempts", attempts);
            return -3;
        }
        ++attempts;
        services.SleepSeconds(0.1);
        log_printf("go_home: xy_init() = %d", xy_init());
        show_centre_crosshair();
        const int result = xy_home();
        if (home_result != nullptr)
            *home_result = result;
        log_printf("go_home: xy_home() = %d", result);
        const int wait = wait_xytable();
        if (WaitedOut(wait) || counter != rehomeCounter.load())
        {
            // Takes the new count, so that one change causes one repeat; with the old count no
            // later attempt could succeed.
            counter = rehomeCounter.load();
            services.SleepSeconds(0);
            state.homedBefore = 0;
            xy_disable();
            services.SleepSeconds(1);
        }
        else
        {
            state.homedBefore = 1;
            state.homeStatus = 0;
        }
    }
    // 0 asks for the move to fiducial 1 once the table is homed.
    if (no_fid == 0)
    {
        log_printf("goto fid 1");
        services.GotoFiducial(1);
    }
    return state.homeStatus == 0 ? 0 : -3;
}

int save_xy_parms()
{
    const XyTableSettings& s = xy_table_settings();
    int originX = -1;
    int originY = -1;
    get_xy_origin(&originX, &originY);
    char text[512];
    std::snprintf(text, sizeof text, "A %s %s\nS %d %d\no %d %d\nl %8d %8d %8d %8d\n",
                  s.acceleration_x, s.acceleration_y, s.velocity_x, s.velocity_y, originX, originY,
                  state.linePositions.x[0], state.linePositions.x[1], state.linePositions.y[0],
                  state.linePositions.y[1]);
    std::string content = text;
    // With values 0 and 2 both zero no limit lines are written, and a later load then leaves the
    // limits alone.
    if (state.stageLimits.values[0] != 0 || state.stageLimits.values[2] != 0)
        write_stage_limits(content);
    std::error_code error;
    const std::filesystem::path path = ParmsNativePath();
    std::filesystem::create_directories(path.parent_path(), error);
    if (!kyv::files::WriteFileAtomic(path, content, error))
    {
        ConsolePrintf("\n Could not save parameters to %s !\n", xy_parms_file());
        return -1;
    }
    return 0;
}

// A file without an "o" line leaves the origin as it is.
int load_xy_parms()
{
    LogMessage("load_xy_parms", "initial", LOG_LEVEL_INITIAL, LOG_ENTERING, nullptr);
    std::FILE* file = std::fopen(ParmsNativePath().c_str(), "r");
    if (file == nullptr)
    {
        LogMessage("load_xy_parms", "initial", LOG_LEVEL_INITIAL, LOG_EXITING,
                   "Couldn't open parms file");
        return -1;
    }
    XyTableSettings& s = xy_table_settings();
    bool originRead = false;
    int originX = -1;
    int originY = -1;
    char line[kParmsLinePiece];
    while (std::fgets(line, sizeof line, file) != nullptr)
    {
        log_printf("loadxyparms: <%s>", line);
        switch (line[0])
        {
        case 'A':
        {
            char ax[80];
            char ay[80];
            // Both accelerations must be there, or the stored pair stays. The local buffers take
            // 79 characters and the end mark.
            if (std::sscanf(line + 2, "%79s %79s", ax, ay) == 2)
            {
                std::strcpy(s.acceleration_x, ax);
                std::strcpy(s.acceleration_y, ay);
            }
            break;
        }
        case 'S':
            std::sscanf(line + 1, "%d %d", &s.velocity_x, &s.velocity_y);
            break;
        case 'l':
            std::sscanf(line + 1, "%d %d %d %d", &state.linePositions.x[0],
                        &state.linePositions.x[1], &state.linePositions.y[0],
                        &state.linePositions.y[1]);
            break;
        case 'o':
            // Only noted here: the origin is set after xy_init and xy_apply_speeds, and not at all
            // if one of the two numbers is missing.
            originRead = std::sscanf(line + 1, "%d %d", &originX, &originY) == 2;
            break;
        // Lower-case 's' is the stage_limits line; upper-case 'S' above holds the velocities.
        case 's':
            read_stage_limits(line);
            break;
        case 'z':
            read_z_stage_limits(line);
            break;
        default:
            break;
        }
    }
    xy_init();
    stage_services_link().SleepMicroseconds(10000);
    std::fclose(file);
    xy_apply_speeds();
    if (originRead)
        set_xy_origin(originX, originY);
    LogMessage("load_xy_parms", "initial", LOG_LEVEL_INITIAL, LOG_EXITING, nullptr);
    // Success is 1 here, not 0 as in save_xy_parms.
    return 1;
}

// With homedBefore back at 0, the next homing reports the limit switches but does not jog off
// them.
void xy_homing_reset()
{
    state = HomingState{};
    rehomeCounter = 0;
}
