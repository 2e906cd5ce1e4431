// The console shell's "MEI" command and its sub-command table.

#include "engine/machineio/legacy/mei/MeiDriver.h"
#include "engine/machineio/legacy/mei/MeiDriverState.h"

#include "engine/frame/legacy/CommandShell.h"
#include "engine/frame/log/Console.h"
#include "engine/machineio/legacy/MachineError.h"
#include "engine/machineio/legacy/StageDriver.h"

#include <cstdlib>

namespace
{

int Abort(int, char**)
{
    return MEI_abort();
}
// words[0] is the sub-command's own name. The two numbers are read unchecked, so the 3 in the
// table's entry has to stay; atoi drops fractions and turns other text into 0.
int Acceleration(int, char** words)
{
    return MEI_set_acceleration(std::atoi(words[1]), std::atoi(words[2]), 0);
}
int Disable(int, char**)
{
    return MEI_enable_retry(0);
}
int Enable(int, char**)
{
    return MEI_enable_retry(1);
}
int Home(int, char**)
{
    const int result = MEI_home(HOME_ALL);
    // Homing drives the axes into their limits and may fail before it re-enables the drives
    // itself; the failure is still passed on.
    if (result == -1)
        enable_drives(1);
    return result;
}
// Serves info, reset and status: its -1 makes mei_command raise the machine error.
int NotSupported(int, char**)
{
    return -1;
}
int Init(int count, char** words)
{
    return doinit(count, words);
}
int MoveAbsolute(int, char** words)
{
    return MEImove(std::atoi(words[1]), std::atoi(words[2]));
}
int MoveRelative(int, char** words)
{
    return MEI_move_relative(std::atoi(words[1]), std::atoi(words[2]));
}
int OscillationCount(int count, char** words)
{
    // The setting is also the result, as in the two other show-or-set commands, so a stored -1
    // reads as a failure in mei_command.
    return mei_state().oscillationCount =
               show_or_set_int(mei_state().oscillationCount, "oscillation timeout", count, words);
}
int Position(int, char**)
{
    int x = 0;
    int y = 0;
    if (MEI_get_position(&x, &y) != 0)
        return -1;
    con_vprintf("%d %d", x, y);
    return 0;
}
int PositionToMoveFactor(int count, char** words)
{
    return mei_state().positionToMoveFactor = show_or_set_int(
               mei_state().positionToMoveFactor,
               "factor by which position reports differ from commanded ones", count, words);
}
// The table lets "reverse" through without its value; without one the
// usage is shown and nothing changes.
int Reverse(int count, char** words)
{
    // Asks only whether doinit has started, not whether it succeeded.
    if (!mei_state().initialised)
        return -1;
    if (count < 2)
    {
        con_vprintf("Usage: %s\n", "reverse <1/0>");
        return -1;
    }
    mei_state().reverse = std::atoi(words[1]);
    return 0;
}
int Timeout(int count, char** words)
{
    return mei_state().moveTimeoutSeconds = show_or_set_int(
               mei_state().moveTimeoutSeconds, "timeout for move to complete", count, words);
}
int Velocity(int, char** words)
{
    return MEI_set_velocity(std::atoi(words[1]), std::atoi(words[2]));
}
int Wait(int, char**)
{
    return MEI_wait();
}

// The null entry marks the end and must stay last. The fourth column counts the words needed, the
// sub-command's own name among them, as in the 3 for moveabs and its two steps.
const SubcommandEntry kMeiCommands[] = {
    {"abort", Abort, 0, 0, nullptr},
    {"acceleration", Acceleration, 0, 3, "acceleration <xacc> <yacc>"},
    {"disable", Disable, 0, 0, nullptr},
    {"enable", Enable, 0, 0, nullptr},
    {"home", Home, 0, 0, nullptr},
    {"info", NotSupported, 0, 2, "info <axis> (1 or 2)"},
    {"init", Init, 0, 5, "init <addr> <retry> <firmware> <param> <xcalfile>"},
    {"moveabs", MoveAbsolute, 0, 3, "moveabs <xsteps> <ysteps>"},
    {"moverel", MoveRelative, 0, 3, "moverel <xsteps> <ysteps>"},
    {"osccount", OscillationCount, 0, 0, nullptr},
    {"position", Position, 0, 0, nullptr},
    {"positiontomovefactor", PositionToMoveFactor, 0, 0, nullptr},
    {"reset", NotSupported, 0, 0, nullptr},
    {"status", NotSupported, 0, 0, nullptr},
    {"reverse", Reverse, 0, 1, "reverse <1/0>"},
    {"timeout", Timeout, 0, 0, nullptr},
    {"velocity", Velocity, 0, 3, "velocity <xsteps> <ysteps>"},
    {"wait", Wait, 0, 0, nullptr},
    {nullptr, nullptr, 0, 0, nullptr},
};

} // namespace

// A failing sub-command leaves the table unusable: the operator is told,
// the machine goes into its error state and the shell gets -1 (the engine
// goes on running).
int mei_command(int argc, char** argv)
{
    // A bare command only returns -1: it neither prints the message nor enters the error state.
    if (argc < 2)
        return NotSupported(argc, argv);
    // Only -1 takes this branch; each other result, 0 included, becomes 1.
    if (dispatch_subcommand(kMeiCommands, argc, argv) == -1)
    {
        ConsolePrintf("\n\nCould NOT Initialise XY-Table\n\n");
        enter_machine_error();
        return -1;
    }
    return 1;
}
