#pragma once
// The joint and bridge checks of a measured lead row: each lead's solder
// joint beyond its end, each gap between neighbouring leads for a bridge.
// Failures mark the leads' error flags and count unless the lead's skip
// character overrides the check.

struct LeadRowSweep
{
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool up = false;
    bool horizontal = true;
    int dsp = 0;
    int leadLength = 0; // microns
    int nj = 0;
    bool bridge = false;
    bool joint = false;
    bool trained = false;
};

// along[1 .. nj]: each lead's position along the row from the box centre,
// across[1 .. nj] its end across the row, x100; across[0] becomes their
// mean. 1.
int sweep_row_joints_bridges(const LeadRowSweep& row, const int* along, int* across);
// The gaps of n lead positions (x100 pixels along x) judged against their
// mean spacing +- percent: the failures (overridden ones logged, not
// counted); fails[i] is 1 for a counted bad gap i. 0 for fewer than 3.
int tweeze_check(const int* positions, int n, int percent, int* fails);
