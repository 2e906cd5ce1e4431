// The console shell's "u500" command and its sub-command table.

#include "engine/machineio/legacy/u500/U500Driver.h"
#include "engine/machineio/legacy/u500/U500DriverState.h"

#include "engine/frame/legacy/CommandShell.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/Console.h"
#include "engine/machineio/legacy/StageDriver.h"

#include <cstdio>
#include <cstdlib>

namespace
{

// Needs an open board; the abort sleeps for a second between its two library calls, so the shell
// is held up for that long.
int Abort(int, char**)
{
    return u500_abort();
}
int Acceleration(int, char** words)
{
    return u500_set_acceleration(std::atoi(words[1]), std::atoi(words[2]), 0);
}
int Disable(int, char**)
{
    // Goes through the retry form, so drives that are already off count as a success.
    return u500_enable_retry(0);
}
int Enable(int, char**)
{
    return u500_enable_retry(1);
}
int Home(int, char**)
{
    // HOME_XY leaves Z alone, so the stored Z reference is not taken again as it is for HOME_ALL
    // and HOME_Z.
    return u500_home(HOME_XY);
}
// Axis indexes outside 0 to 2 have no status line.
int Info(int, char** words)
{
    const char* text = u500_axis_status_text(u500_board(), std::atoi(words[1]));
    if (text == nullptr)
        return -1;
    ConsolePrintf("%s\n", text);
    return 0;
}
int Init(int count, char** words)
{
    log_printf("u500 init, argc= %d", count);
    // Base 0 lets the address be typed in hexadecimal (0x300) or decimal. u500init only logs the
    // address and the time-out; neither chooses the board that is opened.
    const int address = static_cast<int>(std::strtol(words[1], nullptr, 0));
    const int timeout = std::atoi(words[2]);
    // The driver keeps the board in its own state, so the pointer is only tested here and must not
    // be closed.
    U500StatusBlock* board =
        u500init(address, timeout, words[3], words[4], count > 5 ? words[5] : nullptr);
    return board != nullptr ? 0 : -1;
}
int MoveAbsolute(int, char** words)
{
    // Target in driver steps, so 2000 is 1000 microns. The command does not call u500_wait itself;
    // "wait" does that.
    return u500_moveabs(std::atoi(words[1]), std::atoi(words[2]));
}
int MoveRelative(int, char** words)
{
    return u500_move_relative(std::atoi(words[1]), std::atoi(words[2]));
}
int OscillationCount(int count, char** words)
{
    // This is how many still readings aeru500_wait counts before it reports the stage as settled.
    // Whatever show_or_set_int returns is stored back and is also the command's result.
    return u500_state().oscillationCount =
               show_or_set_int(u500_state().oscillationCount, "oscillation timeout", count, words);
}
int Position(int, char**)
{
    int x = 0;
    int y = 0;
    if (u500_get_position(&x, &y) != 0)
        return -1;
    con_vprintf("%d %d", x, y);
    return 0;
}
int PositionToMoveFactor(int count, char** words)
{
    // The factor scales each X and Y distance sent to the board and also enters the feed of index
    // moves: at 5, a move of 100 steps becomes 500 counts.
    return u500_state().positionToMoveFactor = show_or_set_int(
               u500_state().positionToMoveFactor,
               "factor by which position reports differ from commanded ones", count, words);
}
int Reset(int, char**)
{
    return u500_board() != nullptr ? 0 : -1;
}
// The full status goes to the console (standard output).
int Status(int, char**)
{
    if (u500_board() == nullptr)
        return -1;
    u500_print_status(u500_board(), stdout);
    return 0;
}
// The table lets "reverse" through without its value; without one the
// usage is shown and nothing changes.
int Reverse(int count, char** words)
{
    if (u500_board() == nullptr)
        return -1;
    if (count < 2)
    {
        con_vprintf("Usage: %s\n", "reverse <1/0>");
        return -1;
    }
    // Any non-zero number turns the axis mapping on. Only the flag changes: stored speeds and
    // accelerations stay as they are, in the board's axes.
    u500_state().reverse = std::atoi(words[1]);
    return 0;
}
int Timeout(int count, char** words)
{
    // In seconds; one limit covers the motion and the settling together in aeru500_wait.
    return u500_state().moveTimeoutSeconds = show_or_set_int(
               u500_state().moveTimeoutSeconds, "timeout for move to complete", count, words);
}
int Velocity(int, char** words)
{
    // Axis 1 is X and 2 is Y, counted in the board's axes: unlike u500_set_velocity, nothing is
    // swapped when the reverse setting is on. "velocity 2 50000" caps Y at 50000 from the next
    // move on.
    const int axis = std::atoi(words[1]);
    const int speed = std::atoi(words[2]);
    if (axis == 1)
        u500_state().maxSpeedX = speed;
    else if (axis == 2)
        u500_state().maxSpeedY = speed;
    else
        return -1;
    return 0;
}
int Wait(int, char**)
{
    return u500_wait();
}

// The row of nulls must stay last, because dispatch_subcommand is given no length.
const SubcommandEntry kU500Commands[] = {
    {"abort", Abort, 0, 0, nullptr},
    {"acceleration", Acceleration, 0, 3, "acceleration <xacc> <yacc>"},
    {"disable", Disable, 0, 0, nullptr},
    {"enable", Enable, 0, 0, nullptr},
    {"home", Home, 0, 0, nullptr},
    {"info", Info, 0, 2, "info <axis> (1 or 2)"},
    {"init", Init, 0, 5, "init <addr> <retry> <firmware> <param> <xcalfile>"},
    {"moveabs", MoveAbsolute, 0, 3, "moveabs <xsteps> <ysteps>"},
    {"moverel", MoveRelative, 0, 3, "moverel <xsteps> <ysteps>"},
    {"osccount", OscillationCount, 0, 0, nullptr},
    {"position", Position, 0, 0, nullptr},
    {"positiontomovefactor", PositionToMoveFactor, 0, 0, nullptr},
    {"reset", Reset, 0, 0, nullptr},
    {"status", Status, 0, 0, nullptr},
    {"reverse", Reverse, 0, 1, "reverse <1/0>"},
    {"timeout", Timeout, 0, 0, nullptr},
    {"velocity", Velocity, 0, 3, "velocity <xsteps> <ysteps>"},
    {"wait", Wait, 0, 0, nullptr},
    {nullptr, nullptr, 0, 0, nullptr},
};

} // namespace

int u500_command(int argc, char** argv)
{
    if (argc < 2)
        return Status(argc, argv);
    // A result of -1 is passed on as failure and any other becomes 1. The bare command above
    // returns the result of Status unchanged, so its success is 0.
    return dispatch_subcommand(kU500Commands, argc, argv) == -1 ? -1 : 1;
}
