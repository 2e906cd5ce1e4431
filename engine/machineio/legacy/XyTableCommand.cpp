// The older console shell's "stage" command (its "comms" sub-command is the
// engineering menu) and its "origin" sub-commands.

#include "engine/machineio/legacy/XyTable.h"
#include "engine/machineio/legacy/XyTableMenu.h"

#include "engine/frame/legacy/CommandShell.h"

#include <cstdio>
#include <cstdlib>

namespace
{

int PrintPair(int x, int y)
{
    con_vprintf("%d %d", x, y);
    return 0;
}

// Reads the origin back from the table layer instead of echoing the typed words, so restore and
// set show what the layer now holds. The call's result is not tested: -1 -1 is printed if it
// leaves both values unwritten.
int PrintOrigin()
{
    int x = -1;
    int y = -1;
    get_xy_origin(&x, &y);
    return PrintPair(x, y);
}

// ---- "origin" sub-commands

int OriginLocation(int, char**)
{
    return PrintOrigin();
}
int OriginBoardPosition(int, char**)
{
    int x = 0;
    int y = 0;
    if (xy_location(&x, &y) != 0)
        return -1;
    int ox = -1;
    int oy = -1;
    get_xy_origin(&ox, &oy);
    // Table microns less the origin give board microns: a location of 5000 with an origin of 1200
    // prints 3800.
    return PrintPair(x - ox, y - oy);
}
int OriginSteps(int, char**)
{
    int x = 0;
    int y = 0;
    if (get_xy_origin_steps(&x, &y) != 0)
        return -1;
    return PrintPair(x, y);
}
// The two words are board microns, not table microns. They are read without a look at the count,
// so this handler must only be reached with at least three words, its own name included.
int OriginMove(int, char** words)
{
    return xy_move_board_abs(std::atoi(words[1]), std::atoi(words[2]));
}
int OriginRestore(int, char** words)
{
    set_xy_origin(std::atoi(words[1]), std::atoi(words[2]));
    return PrintOrigin();
}
int OriginSet(int, char** words)
{
    if (xy_set_origin_here(std::atoi(words[1]), std::atoi(words[2])) != 0)
        return -1;
    return PrintOrigin();
}

// The dispatcher is given no table length, so the row of null pointers has to stay last as the end
// mark.
const SubcommandEntry kOriginCommands[] = {
    {"getlocation", OriginLocation, 0, 0, nullptr},
    {"getlogpos", OriginBoardPosition, 0, 0, nullptr},
    {"getphyshome", OriginSteps, 0, 0, nullptr},
    {"moveabs", OriginMove, 0, 3, "moveabs <xmicron> <ymicron>"},
    {"restore", OriginRestore, 0, 3, "restore <xmicron> <ymicron>"},
    {"set", OriginSet, 0, 3, "set <xmicron> <ymicron>"},
    {nullptr, nullptr, 0, 0, nullptr},
};

// ---- "stage" sub-commands

int Comms(int, char**)
{
    return xytable_menu();
}
int DeltaMove(int, char** words)
{
    return xy_move_rel(std::atoi(words[1]), std::atoi(words[2]));
}
int DeltaSteps(int, char** words)
{
    return xy_move_rel_steps(std::atoi(words[1]), std::atoi(words[2]));
}
int Disable(int, char**)
{
    return xy_disable();
}
int Driver(int count, char** words)
{
    if (count != 2)
        return -1;
    // An unknown name also gives 0, so this result does not show that the driver changed.
    return select_xy_driver(words[1]);
}
int Enable(int, char**)
{
    return xy_init();
}
int GetMicron(int, char**)
{
    int x = 0;
    int y = 0;
    if (xy_location(&x, &y) != 0)
        return -1;
    return PrintPair(x, y);
}
int GetPhysical(int, char**)
{
    int x = 0;
    int y = 0;
    if (xy_get_steps(&x, &y) != 0)
        return -1;
    return PrintPair(x, y);
}
int GotoPhysical(int, char** words)
{
    return xy_move_steps(std::atoi(words[1]), std::atoi(words[2]));
}
int GotoMicron(int, char** words)
{
    return xy_move_abs(std::atoi(words[1]), std::atoi(words[2]));
}
int Home(int, char**)
{
    return xy_home();
}
int Limits(int, char** words)
{
    set_xy_limits(std::atoi(words[1]), std::atoi(words[2]), std::atoi(words[3]),
                  std::atoi(words[4]));
    // The result is 4 whatever set_xy_limits returns, so a caller cannot read success or failure
    // from it.
    return 4;
}
// The helper returns the value to keep, which is stored and also becomes the sub-command's result.
// With 24000 kept, the command returns 24000 and not 0; micronfactor and usingmicrons work the
// same way.
int MaxStepSize(int count, char** words)
{
    return xy_table_settings().max_step_pos = show_or_set_int(
               xy_table_settings().max_step_pos, "maximum step pos on the stage", count, words);
}
int MicronFactor(int count, char** words)
{
    return xy_table_settings().micron_step =
               show_or_set_int(xy_table_settings().micron_step,
                               "micron to machine steps conversion factor", count, words);
}
int Origin(int count, char** words)
{
    if (count < 2)
        return PrintOrigin();
    return dispatch_subcommand(kOriginCommands, count, words);
}
int Status(int, char**)
{
    return xy_dump_status(stdout, 1);
}
int Talk(int, char**)
{
    return xy_talk();
}
int UsingMicrons(int count, char** words)
{
    return xy_table_settings().using_microns =
               toggle_option(xy_table_settings().using_microns, "zqx micron flag", count, words);
}
int Wait(int, char**)
{
    return XYWait();
}
// A flipped axis is stored as -1, which as a command result would read as a failure. The setting
// keeps the -1 while the caller gets 1; other values are returned as they are.
int XDirection(int count, char** words)
{
    const int result = xy_table_settings().x_flip =
        show_or_set_int(xy_table_settings().x_flip, "x axis flip flag", count, words);
    return result == -1 ? 1 : result;
}
int YDirection(int count, char** words)
{
    const int result = xy_table_settings().y_flip =
        show_or_set_int(xy_table_settings().y_flip, "y axis flip flag", count, words);
    return result == -1 ? 1 : result;
}

// Where a row has a usage text, the number before it matches the words its handler needs, name
// included: 3 for two coordinates, 5 for the four limits. A handler that starts to read a further
// word needs a larger number here.
const SubcommandEntry kStageCommands[] = {
    {"comms", Comms, 0, 0, nullptr},
    {"deltamove", DeltaMove, 0, 3, "deltamove <xmicrons> <ymicrons>"},
    {"deltasteps", DeltaSteps, 0, 3, "deltasteps <xsteps> <ysteps>"},
    {"disable", Disable, 0, 0, nullptr},
    {"driver", Driver, 0, 2, "driver <driver> (dummy, MEI, u500, dpat u14)"},
    {"enable", Enable, 0, 0, nullptr},
    {"getmicron", GetMicron, 0, 0, nullptr},
    {"getphys", GetPhysical, 0, 0, nullptr},
    {"gotophys", GotoPhysical, 0, 3, "gotophys <xstep> <ystep>"},
    {"gotomicron", GotoMicron, 0, 3, "gotomicron <xstep> <ystep>"},
    {"home", Home, 0, 0, nullptr},
    {"limits", Limits, 0, 5, "logical <x_minus> <x_plus> <y_minus> <y_plus>"},
    {"maxstepsize", MaxStepSize, 0, 0, nullptr},
    {"micronfactor", MicronFactor, 0, 0, nullptr},
    {"origin", Origin, 0, 0, nullptr},
    {"status", Status, 0, 0, nullptr},
    {"talk", Talk, 0, 0, nullptr},
    {"usingmicrons", UsingMicrons, 0, 0, nullptr},
    {"wait", Wait, 0, 0, nullptr},
    {"xdirsense", XDirection, 0, 0, nullptr},
    {"ydirsense", YDirection, 0, 0, nullptr},
    {nullptr, nullptr, 0, 0, nullptr},
};

} // namespace

// Each dispatch drops one leading word. For "stage origin set 100 200" argc is 5, Origin sees 4
// words starting at "origin", and OriginSet sees 3 starting at "set", so its coordinates are
// words[1] and words[2].
int stage_command(int argc, char** argv)
{
    return dispatch_subcommand(kStageCommands, argc, argv);
}
