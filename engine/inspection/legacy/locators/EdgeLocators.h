#pragma once
// The edge and centre locators of the box algorithms: the profile edge
// finder and the edge-pair locator built on it, the Hough centre locator, the
// correlation locator and the box-fiducial locator of the template
// fiducials. Positions are image pixels, results hundredths of a pixel. Scan
// thread only: the edge statistics and the smoothing count persist between
// calls.

#include "engine/inspection/legacy/algorithms/AlgResults.h"

#include <vector>

inline constexpr int kEdgeProfileMax = 500;

struct EdgeStatistics
{
    long long greySum = 0; // raw grey two samples inside the edges found
    int edgeCount = 0;
    int lastStrength = 0; // derivative magnitude / 9
    long long strengthSum = 0;
    int smoothing = 0; // SM: extra passes of the edge finder, 0-7
    // The Hough locator's last fit (mean distance of its points from the
    // circle, pixels) and the vote maximum of its refinement (0 unrefined).
    int houghFit = 0;
    int houghRefineVotes = 0;
};

EdgeStatistics& edge_statistics();

// The image plane the type's leds_on picks: bit 0 the second plane, bit 1
// the third when there is one; else the current image.
unsigned char* leds_on_plane(int ledsOn);

// The edge of the profile (n held to 0-500), hundredths of a sample: the
// derivative's minimum (falling) or maximum. The profile is smoothed in place.
int find_edge_in_profile(int* profile, int n, int falling, int unused);
int find_edge_with_smoothing(int* profile, int n, int falling, int smoothing, int* strength);

int box_edges_locate(int cx, int cy, int w, int h, int bodyX, int bodyY, int along, int divisor,
                     int dark, AlgResults& results);

// An edge point of the Hough locator: its place in hundredths of a pixel and
// its kind (1 top, 2 right, 3 left, 4 bottom; 0 dropped).
struct HoughPoint
{
    int x = 0, y = 0;
    int kind = 0;
};

int locate_by_hough(int cx, int cy, int w, int h, int along, int dark, AlgResults& results);
// Votes for centres at the radius from each point along its angle inside the
// window (x1, y1, x2, y2); the best cell's sum, the centre (hundredths) moved
// there when the sum is above 2.
int hough_refine(const std::vector<HoughPoint>& points, const std::vector<double>& angles,
                 int radius, int* centreX, int* centreY, int x1, int y1, int x2, int y2);

// The correlation locator: a disc of the radius searched at a quarter of the
// resolution in the box (its image put back after); element 0 the grey mean
// at the disc (or at its lead box), the offsets of (cx, cy) from the disc's
// centre as the Hough locator places them. 1.
int locate_by_correlation(int x1, int y1, int x2, int y2, int cx, int cy, int w, int h, int radius,
                          int along, AlgResults& results);

// The box fiducial: its centre (hundredths) and presence 0-1000.
int boxfid(int x1, int y1, int x2, int y2, int hx, int hy, int bright, int* xOut, int* yOut);
