#pragma once
// The older code's start-up and shut-down: zqx_init loads its configuration,
// data files, tables, component library, XY table, digital I/O and CAD
// program in one fixed order, once, inside the engine's start-up request;
// quick_zqx_exit saves what must survive and switches the machine outputs
// off. Calls into subsystems above the frame go through the older start-up
// links (engine/frame/links/OlderStartupLinks.h).

// 0 on success; -1 when the user mode is 2 (the XY-table menu instead of the
// start-up) or the configuration file is missing; -3 when the XY table is
// not homed after the CAD module was initialised. argc 2 or 3 takes the user
// mode from argv[1], otherwise it is 1. A kill request pending when the
// reset relay bit is cleared throws CControl::WaitOutcome (the request body
// unwinds to its guard).
int zqx_init(int argc, char** argv);

// 0. Does nothing when zqx_init never ran in this process or the older code
// was already shut down: there is nothing of its state to save then.
int quick_zqx_exit();

// Runs "md" for every required folder that is not there.
void create_required_folders();

// The user mode of the last zqx_init (1 in the engine).
int older_user_mode();
// The same integer, for the older code's identity record.
int* older_user_mode_setting();
// The start time of the last zqx_init, seconds since 1970.
long older_start_time();
