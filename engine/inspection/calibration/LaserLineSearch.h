#pragma once
// Finding the laser line array in the current image (vram, XS x YS): bright
// runs on profiles 50 pixels inside the left and top edges give the start
// points, the bottom and right edges the end points; start point i joins
// end point i.

#include "engine/inspection/calibration/LaserLineTable.h"

#include <vector>

struct LaserPoint
{
    int x = 0;
    int y = 0;
};

// A run of samples at or above the threshold: its lowest index and length.
struct ProfileRun
{
    int start = 0;
    int length = 0;
};

// The runs of profile[0..n) at or above threshold, lowest index first.
std::vector<ProfileRun> RunsAtOrAbove(const int* profile, int n, int threshold);
// max_value / 4, at least 1440 (the smoothed profile holds nine times the
// grey level).
int LaserRunThreshold(const int* smoothed, int n);
// Removes near duplicates (both distances below d) from points, walking
// pairs (A - 1, A): A - 1 goes and the walk goes on with the next A.
void RemoveNearDuplicatePoints(std::vector<LaserPoint>& points, int d);

// slope = (y2 - y1) / (x2 - x1), intercept = y1 - slope x1: 1; 0 (nothing
// set) when x2 = x1.
int line_through_points(double x1, double y1, double x2, double y2, double* slope,
                        double* intercept);
// The lines of the current image into table, written to data/laser_lines.txt:
// their number (0, table unchanged, while the table is not ready).
int find_laser_lines(LaserLineTable& table);
// Laser light only (mask 128), one snap, the lines into the engine's table.
int measure_laser_lines();
