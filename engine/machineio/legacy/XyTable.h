#pragma once
// The older code's one entry to the XY(Z) stage. Coordinates:
//   board microns   from the board origin;
//   table microns   board + origin (software limits and xy_location);
//   logical steps   table microns times the step factor;
//   driver steps    logical steps with the axis flips and, for absolute
//                   targets, the 2-D calibration offsets; only these reach
//                   the driver.
// Results: 0 (or a driver's non-negative result), -1 when the selected
// driver lacks the operation or it failed, -2 when the software limits
// refuse an absolute or scan move. No lock: one thread moves the stage at a
// time.

#include <cstdio>

// The result of a move the software limits refused.
inline constexpr int kMoveOutsideLimits = -2;

// Driver access and housekeeping.
int xy_init();
int xy_disable();
int xy_enable_if_required();
int xy_reinit(int how);
int xy_home();
int xy_home_z();
int xy_set_speeds(double acc_x, double acc_y, int vel_x, int vel_y);
int xy_apply_speeds();
int set_xy_accelerations(const char* acc_x, const char* acc_y);
// "XV = %6d, YV= %6d, XA= %s, YA= %s" into a buffer of `size` bytes.
int xy_speeds_text(char* buffer, int size);
int XYWait();
int xy_dump_status(std::FILE* file, int detail);
int xy_is_moving();
int xy_get_limit_switches(int* x, int* y);
int xy_reference_position(int* x, int* y);
int xy_talk();
int xy_trace_position(int* x, int* y);
int xy_trace_error(int* x, int* y);
int xy_find_z_limits(int* z_min, int* z_max);

// Unit conversions.
int xy_microns_to_steps(int microns);
int xy_steps_to_microns(int steps);

// Positions and moves.
int xy_get_steps(int* x, int* y);
int xy_location(int* x, int* y);
int xy_move_abs_steps(int x, int y);
int xy_move_steps(int x, int y);
int xy_move_abs(int x, int y);
int xy_move_abs_checked(int x, int y);
int xy_move_board_abs(int x, int y);
int xy_move_rel_steps(int dx, int dy);
int xy_move_rel(int dx, int dy);
int xy_move_to_limit(int direction);
// Stops a running motion through the selected driver (nothing moves on its
// own with the dummy driver); 0, or -1 when the controller refuses.
int xy_stop();
// Scans to board microns (x, y); step and the z_count Z values go to the
// driver unchanged.
int xy_prepare_scan_move(int x, int y, int step, const int* z_values, int z_count);
int xy_move_error(int* dx, int* dy);
// The board microns of the last scan move as its caller gave them (0, 0
// before the first).
int xy_last_scan_target(int* x, int* y);
// The refusal text (up to 91 characters) into text (at least 92 bytes) when
// not null; the move-refused flag.
int get_xy_move_refused(char* text);

// Origin.
int get_xy_origin(int* x, int* y);
int set_xy_origin(int x, int y);
int xy_set_origin_here(int x, int y);
int get_xy_origin_steps(int* x, int* y);

// Limits.
int set_xy_limits(int x_min, int x_max, int y_min, int y_max);
int set_z_limits(int z_min, int z_max);
int xy_limits_enabled();
int z_in_stage_limits(int z);
// 1 when the table position (microns) is allowed, 0 when refused.
int xy_check_limits(int x, int y);

int get_line_position_value(int line);

// Settings the "stage" command and the parameter file show and change.
struct XyTableSettings
{
    int micron_step = 1;
    int max_step_pos = 24000;
    int x_flip = 1;
    int y_flip = 1;
    int using_microns = 1;
    char acceleration_x[80] = "3.0";
    char acceleration_y[80] = "1.5";
    int velocity_x = 1000000;
    int velocity_y = 1000000;
    // A client's homing request tries at most this many times.
    int home_attempts = 3;
};
XyTableSettings& xy_table_settings();

// Selects the driver named exactly `name`: its step factor and flip
// reference become the layer's. Unknown names change nothing. 0.
int select_xy_driver(const char* name);

// The file that, when it can be read, counts as "the table has homed" for
// the limit test (under the installation folder).
const char* xy_homed_marker_path();

// The older shell's "stage" command.
int stage_command(int argc, char** argv);

// The layer as at program start (dummy driver, origin unset, limits off).
void xy_table_reset();
