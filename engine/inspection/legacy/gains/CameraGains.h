#pragma once
// The camera's brightness (offset), contrast and gain per component: a
// normal set for most types and a special set for types lit as fiducials,
// from the machine's gains file or from the board's fiducial file; and the
// view offsets the view and fiducial code add to positions.

#include <string>

// Reads the gains file once (again when forced) and sets the normal gains:
// 1, or -1 when the file does not open.
int load_inspection_gains(int force);
// Reads the gains file again when the fiducial file had supplied the gains.
void reload_inspection_gains();
// The fiducial file's gain section ("! Gains", the 'c' and 'g' lines), only
// while the fiducial file supplied the gains; else empty.
std::string save_inspection_gains();
// The six-value and the gain line; fromFile marks the values as the
// fiducial file's. 1, or -1 when the line is refused (values unchanged).
int parse_gain_line_c(const std::string& line, int fromFile);
int parse_gain_line_g(const std::string& line, int fromFile);
void set_normal_gain();
void get_normal_gain(int* contrast, int* brightness, int* gain);
// The normal set, or the special set for a type lit as a fiducial.
void set_component_gains();
// A value beyond 10000 either way is stored as 0.
void set_board_view_ofs(int xOfs, int yOfs);
void get_board_view_ofs(int* xOfs, int* yOfs);
void set_camera_offsets(int x, int y);
void get_camera_offsets(int* x, int* y);
// Primary lighting, one snap: 1 with a frame store, -1 without.
int snap_test_image();

// The settings as at process start; for tests.
void reset_camera_gains();
