#pragma once
// The window checks of the laser line array in the current image (vram,
// XS x YS): where a line crosses a raised object it jumps sideways, and the
// jump's place in a small window marks the object's edge. Directions are
// the letters 'e', 'n', 's', 'w'; a results array has at least four ints,
// of which 1, 2 and 3 receive results (hundredths of a pixel).

#include "engine/inspection/calibration/LaserLineTable.h"

#include <vector>

// The body box of a device type in pixels: width, height and the offsets of
// its centre.
struct LaserBody
{
    double width = 0;
    double height = 0;
    double offsetX = 0;
    double offsetY = 0;
};

// The line's position (smoothed profile maximum) in each column ('e', 'w')
// or row ('n', 's') of the window, trailing zeros taken as the far edge,
// their differences and the index of the largest one.
struct LaserJumpProfile
{
    std::vector<int> positions;
    std::vector<int> differences;
    int jump = 0;
};
// Nothing for another direction or an empty window.
bool MeasureJumpProfile(int x1, int y1, int x2, int y2, char direction, LaserJumpProfile& out);

// One window: the jump's offset from the window centre into results 1-3. 0.
int measure_laser_line_jump(int x1, int y1, int x2, int y2, char direction, int* results);
// The body box of the current type placed on the box's centre; the lines
// crossing its edges measured in 60 x 60 windows. The windows measured.
int check_laser_lines_in_box(int x1, int y1, int x2, int y2, int orientation,
                             const LaserLineTable& table, int* results);
int check_laser_lines_in_body(int x1, int y1, int x2, int y2, int orientation,
                              const LaserBody& body, const LaserLineTable& table, int* results);
// The lines crossing the box's centre line in direction: the mean of their
// windows into results 1-3. The windows measured.
int check_laser_line_crossings(int x1, int y1, int x2, int y2, char direction, int ignored,
                               const LaserLineTable& table, int* results);
// 1 when the window's largest position difference is at least 180, else 0.
int verify_laser_line_gap(int x1, int y1, int x2, int y2, char direction);
// verify_laser_line_gap at the current type's body edge for the orientation
// (0, 90, 180, 270; 0 for any other), in a window 100 pixels across the
// line's profiles and 180 either side along them (held in the image), so
// that a line that breaks off is a gap.
int check_laser_line_region(const char* name, int orientation);
int check_laser_line_region_of_body(int orientation, const LaserBody& body);
