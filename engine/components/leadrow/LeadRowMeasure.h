#pragma once
// Measurement of one row of leads in its box of the grey image: where each
// lead lies along the row (a comb at the type's pitch, each tooth climbed to
// its lead), where each lead ends across the row (straightened by a line
// fit), the row's offset, the leads' edge strength, and in the post-reflow
// mode of split SOIC rows each lead's solder contrast. North and south rows
// are horizontal (leads along x), east and west rows vertical; north and
// west are the up rows.

#include "engine/components/leadrow/LeadRowState.h"

#include <array>
#include <string>

struct LeadRowInput
{
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool up = false;
    int leadLength = 0; // microns
    int pitchX10 = 0;   // microns x 10
    int nj = 0;         // leads (at most 128 are measured)
    int dsp = 0;
    int padLine = 0;    // pixels, 0: no pads seen
    int padLength = 0;  // microns
    int jointDepth = 0; // microns; these three 0: derived per lead
    int leadWindow = 0; // microns
    int jointOffset = 0;
    bool postReflow = false;
    std::string type;
};

struct LeadRowOutput
{
    // [0] the row's offset along it; [1 .. n] each lead's position along the
    // row from the box centre, x100.
    std::array<int, kMaxRowLeads + 1> leadOffsets{};
    // [0] their mean; [1 .. n] each lead's fitted end across the row from
    // the box centre, x100.
    std::array<int, kMaxRowLeads + 1> endOffsets{};
    int strength = 0;
    int noSolder = 0;
    int leads = 0;        // measured
    bool trained = false; // post-reflow windows derived from the leads
};

// n + 1 (n the leads measured).
int measure_h_lead_row(const LeadRowInput& in, LeadRowOutput& out);
int measure_v_lead_row(const LeadRowInput& in, LeadRowOutput& out);
// The same with the per-lead joint and bridge checks of the row sweep run on
// the fitted ends.
int measure_h_lead_row_with_checks(const LeadRowInput& in, LeadRowOutput& out);
int measure_v_lead_row_with_checks(const LeadRowInput& in, LeadRowOutput& out);
// The row sweep of a measured row (the type's bridge and joint switches).
struct LeadRowSweep;
LeadRowSweep lead_row_sweep_of(const LeadRowInput& in, bool horizontal, const LeadRowOutput& out);
// The windows of a lead's solder contrast across the row, pixels: the
// reference window's depth, the lead window's length and the reference
// window's distance from the lead end. All three 0: derived from the lead.
struct JointWindows
{
    int depth = 0;
    int length = 0;
    int offset = 0;
};
// The post-reflow solder contrast of one lead at position p along the row
// with its ends e1, e2 across it (pixels), window r wide; `windows` gives
// the type's windows and receives the ones used.
int lead_joint_contrast_h(int x, int e1, int e2, int r, bool up, int boxHeight,
                          JointWindows& windows);
int lead_joint_contrast_v(int y, int e1, int e2, int r, bool up, int boxWidth,
                          JointWindows& windows);
