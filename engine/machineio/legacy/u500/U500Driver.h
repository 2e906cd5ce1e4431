#pragma once
// The stage driver of the U500 motion controller board: opening it with its
// firmware, parameter and calibration files, enabling, homing, index and
// contour moves, the wait for the end of a motion, status texts, the scan
// with a Z target per segment, the Z axis and the board's digital I/O ports.
// One process-wide instance; nothing locks (callers move the stage from one
// thread at a time).
//
// Units: positions, distances and speeds that cross the driver record are
// driver steps (microns times the record's step factor, 2). The board moves
// in counts: every X and Y distance the driver gives a move (index move,
// contour move, scan segment) is steps times the position-to-move factor
// (5). The scan's segment length arrives in microns, as the layer gives it,
// and is turned into steps here. Z targets and Z distances stay in the Z
// axis's own units.

#include "platform/vendor/motion/U500LibraryCalls.h"

#include <cstdio>

inline constexpr int kU500StepsPerMicron = 2;

// Operations of the driver record.
int u500_get_position(int* x, int* y);
int u500_moveabs(int x, int y);
int u500_move_relative(int dx, int dy);
int u500_wait();
int u500_enable_retry(int on);
int u500_home(int mode);
int u500_set_acceleration(double ax, double ay, int extra);
int u500_set_velocity(int vx, int vy);
int u500_dump_status(std::FILE* file, int detail);
int u500_reinit(int how);
int u500_reference_position(int* x, int* y);
int u500_is_moving();
// Scans to (x, y) (steps; X is the scan axis) in segments of `step` microns;
// segment i takes its Z target from z_values[i + 1], so z_count must exceed
// the number of segments (a shorter array is refused with -1).
int u500_scan_move(int x, int y, int step, const int* z_values, int z_count);
int u500_has_z_axis();
int u500_z_set_motion(double value);
int u500_z_set_speed(int speed);
int u500_z_move_abs(int z);
int u500_z_position(int* z);
int u500_find_z_limits(int* low, int* high);

// Called by name.
U500StatusBlock* u500init(int address, int timeout, const char* firmware, const char* param,
                          const char* calfile);
// Downloads firmware, parameters and calibration again. 0, or -1 (logged,
// the machine put into ERROR_IN_MACHINE) when there is no board, no kept
// file names, or the download fails.
int u500reinit(U500StatusBlock* board, int how);
void u500_close();
int u500_stop();
// The status refresh, timed: its result.
int checkstatus(U500StatusBlock* board);
// 0 when not at a limit (or the status cannot be read); -1 without a board,
// or when the stage stays on the limit after an abort (logged, the machine
// put into ERROR_IN_MACHINE).
int u500_checklimit();
int u500_abort();
int u500_enable(int on);
int u500_home_axes(int mask);
int u500_set_move_mode(int mode);
int u500_index_move(U500StatusBlock* board, int dx, int dy);
int u500_contour_move(U500StatusBlock* board, int dx, int dy);
int aeru500_position(U500StatusBlock* board, int* x, int* y);
int aeru500_refpos(U500StatusBlock* board, int* x, int* y);
int aeru500_wait(U500StatusBlock* board);
// "%8.0f %s %s %s: Axis %c, MOV (%04x)" for axis index 0-2; null without a
// board, for another index, or when the status cannot be read.
const char* u500_axis_status_text(U500StatusBlock* board, int axis);
int u500_print_status(U500StatusBlock* board, std::FILE* file);
// The names of the set fault bits, each followed by a blank.
const char* u500_fault_text(unsigned int bits);
int u500_push_acc_vel(double ax, double ay, int vx, int vy);
int u500_pop_acc_vel();
// Turns a target given in the table's axes into the board's axes when the
// reverse setting is on ((x, y) -> (y, -x)); returns the reverse setting.
int u500_map_move_axes(int* x, int* y);
// A position read in the board's axes into the table's ((x, y) -> (-y, x)).
int u500_map_position_axes(int* x, int* y);
const char* u500_get_param_file();
// The open board, or null.
U500StatusBlock* u500_board();

// The board's digital I/O ports (0-2).
int u500_io_configure();
int u500_io_read(unsigned char* buffer);
int u500_io_write(int port, int value);

// The console shell's "u500" command: with no further word the full status,
// otherwise a sub-command of the driver's table.
int u500_command(int argc, char** argv);

// Back to the state at program start (board forgotten, settings at their
// defaults).
void u500_driver_reset();
