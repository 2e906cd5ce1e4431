#pragma once
// Homing the XY table at start-up and before a board, the home status, and
// the XY-table parameter file (speeds, board origin, dual-line positions and
// stage limits kept between runs).

#include "engine/frame/legacy/config/DataFileNames.h"

#include <functional>
#include <string>

// Homes the table; home_result (when not null) receives the last xy_home
// result. With no_fid 0 the table then goes to fiducial 1. 0, or -3 when
// the home status is still not 0 at the end (a kill request stops the
// retries).
int go_home(int no_fid, int* home_result);
// What ends a client's homing besides success and the kill request: at most
// `attempts` tries (0: no limit), and `stopped` (when set) asked before each
// and while an emergency stop or a time-out is waited out before the first.
namespace kyv::machineio
{
struct HomeLimits
{
    int attempts = 0;
    std::function<bool()> stopped;
};
} // namespace kyv::machineio
// go_home within those limits; when they end it the home status stays -1
// (logged) and the answer is -3.
int go_home_limited(int no_fid, int* home_result, const kyv::machineio::HomeLimits& limits);

int get_xy_home_status();
int set_xy_home_status(int value);
// The re-home counter: the emergency stops counted by the system state (a
// change while go_home homes makes it home again).
int get_rehome_counter();
int set_rehome_counter(int value);
int get_xy_estop_count();
int set_xy_estop_count(int count);

// The stage limits the parameter file keeps: x min, x max, y min, y max,
// z min, z max.
struct StageLimits
{
    int values[6] = {};
};
StageLimits& xy_stage_limits();
// The dual-line positions in board microns: index 0 line 1 (front), index 1
// line 2 (back).
struct LinePositions
{
    int x[2] = {};
    int y[2] = {};
};
LinePositions& xy_line_positions();
// The third value of the board's home record, kept unless it is -1 (which
// leaves the last one); -1 until a board gives one.
void set_origin_ol(int value);
int get_origin_ol();

// The parameter file is the data-file name table's xy_parms_file()
// ("data/xy_parms.txt", relative to the installation folder).
// Writes the parameter file (replacing it whole); 0, or -1 (reported) when
// it cannot be written.
int save_xy_parms();
// Reads the parameter file; 1, or -1 when it cannot be opened.
int load_xy_parms();
// The limit lines of the file: the text of the "stage_limits" and
// "z_stage_limits" lines appended to `file`; a read "stage_limits" or
// "z_stage_limits" line made the layer's limits.
void write_stage_limits(std::string& file);
void read_stage_limits(const char* line);
void read_z_stage_limits(const char* line);

// As at program start.
void xy_homing_reset();
