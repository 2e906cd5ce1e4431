#pragma once
// The stage driver record: settings and operations of one motion controller
// (the table of them and the current one are in DriverTable.h). The XY-table
// layer calls the current driver's operations in machine steps; an empty
// slot means the driver does not offer that operation.

#include <cstdio>

// Results of a driver's wait (and of the layer's wait).
enum StageStatus : int
{
    STAGE_OK = 0,
    STAGE_ERROR = -1,
    STAGE_AT_LIMIT = -2,
    STAGE_EM_STOP = -3,
    STAGE_TIMEOUT = -4,
    STAGE_SOFTERR = -5,
    STAGE_HALTED = -6,
    STAGE_FEEDBACK = -7,
    STAGE_OPEN_LOOP = -8,
};

// Home modes of the `home` operation.
enum StageHomeMode : int
{
    HOME_X = 1,
    HOME_Y = 2,
    HOME_XY = 3,
    HOME_Z = 4,
    HOME_ALL = 5,
};

struct xy_driver
{
    const char* name; // null ends the table
    int micron_step;  // machine steps per micron
    int max_step_pos; // reference of the layer's axis flips

    int (*position)(int* x, int* y);
    int (*move_abs)(int x, int y);
    int (*move_rel)(int dx, int dy);
    int (*wait)();
    int (*enable)(int on);
    int (*home)(int mode);
    int (*set_acceleration)(double ax, double ay, int extra);
    int (*set_velocity)(int vx, int vy);
    int (*dump_status)(std::FILE* file, int detail);
    int (*talk)();
    int (*trace_position)(int* x, int* y);
    int (*trace_error)(int* x, int* y);
    int (*reinit)(int how);
    int (*get_limit_switches)(int* x, int* y);
    int (*spare)();
    int (*reference_position)(int* x, int* y);
    int (*is_moving)();
    // Scans to (x, y) in segments of `step` microns with one Z target per
    // segment from the first z_count entries of z_values.
    int (*scan_move)(int x, int y, int step, const int* z_values, int z_count);
    int (*has_z)();
    int (*z_set_motion)(double value);
    int (*z_set_speed)(int speed);
    int (*z_move_abs)(int z);
    int (*z_move_rel)(int dz);
    int (*z_position)(int* z);
    int (*find_z_limits)(int* low, int* high);
};

// "STAGE_OK         0" ... "STAGE_OPEN_LOOP -8" for statuses 0..-8 (or
// 0..8); "STAGE_UNKNOWN" for any other value.
const char* stage_status_text(int status);
