#pragma once
// A stage on the simulated controller: the drive parameter files, every
// stage module back at its start, and the MEI scan stage started and homed
// as at start-up.

#include "engine/frame/legacy/OperatorScreen.h"
#include "engine/machineio/legacy/Calibration2d.h"
#include "engine/machineio/legacy/DummyDriver.h"
#include "engine/machineio/legacy/OddRulers.h"
#include "engine/machineio/legacy/XyCompat.h"
#include "engine/machineio/legacy/XyHoming.h"
#include "engine/machineio/legacy/XyLinePositions.h"
#include "engine/machineio/legacy/XyTable.h"
#include "engine/machineio/legacy/XyTableMenu.h"
#include "engine/machineio/legacy/XyTestPrograms.h"
#include "engine/machineio/legacy/mei/MeiDriver.h"
#include "engine/machineio/legacy/mei/MeiDriverState.h"
#include "engine/machineio/legacy/u500/U500Driver.h"
#include "platform/kernel/NamedObjects.h"
#include "platform/sim/motion/MotionSimulator.h"
#include "platform/sim/portboard/PortBoardSimulator.h"
#include "platform/sim/u500/U500Simulator.h"
#include "platform/time/Clock.h"
#include "tools/roadworld/TempDrives.h"

#include <string>
#include <vector>

namespace stage_test
{

// A drive parameter file with every value `value`.
inline std::string DriveFile(int value)
{
    static const char* const names[] = {
        "mpitch",    "motortype", "mipeak",    "micont",  "mspeed",  "mkt",       "mencres",
        "menctype",  "mencoff",   "mlmin",     "mphase",  "mpoles",  "mbemfcomp", "mlgainc",
        "mlgainp",   "mtanglc",   "mtanglp",   "mvanglf", "mvanglh", "mhinva",    "mhinvb",
        "mhinvc",    "vbus",      "ilim",      "icont",   "vlim",    "mfbdir",    "anoff1",
        "anoff2",    "initgain",  "iencstart", "uvmode",  "uvtime",  "uvrecover", "thermmode",
        "thermtype", "izero"};
    std::string text;
    for (const char* name : names)
        text += std::string(name) + "  " + std::to_string(value) + "\n";
    return text;
}

// Runs a console command given as words.
template <class Command> int RunCommand(Command command, std::vector<std::string> words)
{
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    return command(static_cast<int>(argv.size()), argv.data());
}

// The simulated controller and every stage module as at program start.
inline void ResetStageModules()
{
    kyv::sim::Controller().Reset();
    kyv::sim::U500Board().Reset();
    kyv::sim::PortBoard().Reset();
    mei_driver_reset();
    u500_driver_reset();
    xy_table_reset();
    xycompat_reset();
    calibration_2d_reset();
    xy_homing_reset();
    xy_line_positions_reset();
    xytable_menu_reset();
    xy_test_programs_reset();
    odd_rulers_reset();
    xydummy_reset();
}

// Every stage module at its start, the machine in use, and the drive
// parameter files of the three MEI axes under the installation `zqx`.
inline void PrepareStage(const std::filesystem::path& zqx)
{
    ResetStageModules();
    set_machine_status(MACHINE_IN_USE);
    for (const char* axis : {"x", "y", "z"})
        kyv::testing::TempDrives::WriteFile(zqx / "data" / "mei" / (std::string(axis) + ".txt"),
                                            DriveFile(7));
}

// The MEI stage of the scan tests and the road: started and homed as at
// start-up, the table's Y the controller's scan axis, origin (-30000, 5000),
// Z free. False when a step failed.
inline bool StartedMeiScanStage()
{
    if (RunCommand(stage_command, {"stage", "driver", "MEI"}) != 0 ||
        RunCommand(mei_command, {"MEI", "init", "0", "5", "fw", "param"}) != 1 || xy_init() != 0 ||
        xy_home() != 0)
        return false;
    mei_state().reverse = 1;
    set_xy_origin(-30000, 5000);
    set_z_limits(-100000, 100000);
    return true;
}

} // namespace stage_test
