#pragma once
// The stage driver of the three-axis (X, Y, Z) motion controller: its
// initialisation from drive parameter files, enabling and aborting, homing,
// point-to-point moves, the wait for the end of a motion, error recovery,
// the scan path with its Z targets, the Z axis and the trigger pulses.
// One process-wide instance; nothing locks (callers move the stage from one
// thread at a time).

#include "platform/vendor/motion/MotionControllerCalls.h"

#include <cstdio>

// Set by the acquisition for every swath: 1 forward along the scan axis,
// 0 backward. Read by the scan and the trigger pulses.
extern int scan_forward;

// Operations of the driver record.
int MEI_get_position(int* x, int* y);
int MEImove(int x, int y);
int MEI_move_relative(int dx, int dy);
int MEI_wait();
int MEI_enable_retry(int on);
int MEI_home(int mode);
int MEI_set_acceleration(double ax, double ay, int extra);
int MEI_set_velocity(int vx, int vy);
int MEI_dump_status(std::FILE* file, int detail);
int MEI_reinit(int how);
int MEI_reference_position(int* x, int* y);
int MEI_is_moving();
int MEI_xyz_scan(int x, int y, int step, const int* z_values, int z_count);
int MEI_has_z_axis();
int MEI_z_set_motion(double acceleration);
int MEI_z_set_speed(int speed);
int MEI_z_moveabs(int z);
int MEI_z_position(int* z);
int MEI_find_z_limits(int* low, int* high);

// Called by name.
int doinit(int argc, char** argv);
// Reads a drive parameter file (37 named values in their fixed order): 0,
// 13 when it cannot be opened, 14 when a name or value does not match.
int MEI_read_drive_file(const char* path, MeiDriveConfig* config);
int MEI_open_log();
int MEI_close_log();
int MEI_home_z();
int MEI_abort_motion();
int MEI_push_acc_vel(double ax, double ay, int vx, int vy);
int MEI_pop_acc_vel();
int MEI_get_counts_per_micron();
void MEI_clearErrorsAndReEnableDrives();
int clear_dac();
// Turns a target given in the table's axes into the controller's axes when
// the reverse setting is on; returns the reverse setting.
int MEI_map_move_axes(int* x, int* y);
int MEI_set_pulse_params(int output, int spacing);
int MEIStartPulsing();
int MEIStopPulsing();
// The Z origin offset used by homing ("ZAxisHomePosition").
void MEI_set_z_home_position(int position);
// 1 once doinit has started.
int MEI_initialised();

// The console shell's "MEI" command: with no further word the status
// command, otherwise a sub-command of the driver's table.
int mei_command(int argc, char** argv);

// Back to the state at program start (controller objects forgotten,
// settings at their defaults, log closed).
void mei_driver_reset();
