#pragma once
// The 2-D calibration grid: X and Y offsets (driver steps) on a regular grid
// of stage positions, added to every absolute target and removed from every
// position read back. Off until a file with an active grid is loaded.

#include <string>

inline constexpr int kCalibrationGridSize = 80; // rows and columns at most

// Reads a calibration file (a Windows-style or installation-relative path);
// the number of columns of the last row read, 0 when the file cannot be
// opened or holds no grid.
int load_2d_calibration(const char* fileName);
// The offsets at driver-step position (x, y): -1 with offsets 0 when no
// grid is active, otherwise the grid column used.
int map_2d_calibration(int x, int y, int* dx, int* dy);
int xy_2d_cal_active();
std::string xy_2d_cal_file_name();

// No grid, as at program start.
void calibration_2d_reset();
