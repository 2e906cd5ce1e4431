#pragma once
// The stage test programs of the engineering menu: cutting patterns, moves
// with snaps, script-driven raster and excise runs, the square movement
// test, the multi-panel move timing and the motion plot. They move only
// through the compatibility layer and ask for their parameters on the
// console (an empty or 0 answer keeps the shown default).

#include <cstdio>

void cut_test();
// The back-and-forth cutting pattern (microns); count_x + 1.
int cut_test_run(int len_x, int len_y, int count_x, int count_y, int iterations);
void snap_cut_test();
// Moves with snaps; the elapsed hundredths of a second. The report (may be
// null) receives one line.
long snap_cut_run(int moves, int dx, int iterations, int dy, std::FILE* report, int double_snap);
void raster_test();
void excise_test();
// Runs an excise command file (resolved inside the installation); 0, or -1
// when it cannot be opened or lies outside.
int excise_run(const char* fileName);
void square_test();
void square_test_leg(int dx, int dy, int wait_ms, int snaps);
void panel_timing_test();
void panel_timing_board(int nx, int ny, int dx, int dy, int snap_ms, int runs, int land);
int panel_timing_move(int dx, int dy, int ms);
// The number of samples (0: no driver traces positions).
int motion_plot(int plot_x, int plot_y);
void motion_plot_invert(int* position, int* reference, int* error, int count, int index);

// A typed or scripted value within [low, high]; one outside is cut (logged).
int xy_test_bounded(int value, int low, int high, const char* what);

// The test programs' defaults as at program start (the cutting tests' own
// with them).
void xy_test_programs_reset();
void xy_cut_tests_reset();
