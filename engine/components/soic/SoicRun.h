#pragma once
// The working state of one two-row SOIC inspection, shared by its steps:
// the box, the rows' geometry in the inspection's own directions (across
// from one row to the other, along a row), the found row positions and the
// profiles. Internal to the SOIC inspection.

#include "engine/inspection/legacy/algorithms/AlgResults.h"

#include <array>
#include <string>
#include <vector>

struct SoicRun
{
    // The call.
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int dsp = 0;
    int ori = 0;
    std::string name;
    std::string type;
    // Box size and centre.
    int w = 0, h = 0, cx = 0, cy = 0;
    // Rows: orientation code, rows along x, lead counts and skips.
    int code = 0;
    bool lh = false;
    int n1 = 0, n2 = 0;
    int s1 = 0, s2 = 0;
    bool application3 = false;
    int leadGapMicrons = 0; // LEADS 13
    int body8 = 0;          // BODY 8, microns
    // Across extent, along extent, lead length across and along, pad length
    // across, the rows' distance (pixels), the pitch in tenths of a pixel.
    int across = 0, along = 0;
    int la = 0, lw = 0, pa = 0;
    int cml = 0;
    int p10 = 0;
    int padResult = -1; // the pad classification's presence, -1 none
    int hx = 0, hy = 0; // half row sizes, hundredths
    // Decoded procs.
    int procs1 = 0;
    int bridgeThreshold = 160;
    int smoothing = 0;
    int jointThreshold = 160;
    int c1 = 0, c2 = 0, w1 = 0, w2 = 0;
    std::array<int, 4> filter{}; // F1-F4, pixels
    std::array<int, 3> alocation{};
    // Found: first row across (pixels and hundredths), the two combs along
    // (hundredths), slope (hundredths of a pixel per pixel), last margin.
    int x = 0, x100 = 0;
    int ml1 = 0, ml2 = 0;
    int slope = 0;
    int margin = 0;
    // Presence band statistics: pins and pads of rows 1 and 2.
    std::array<int, 2> pinMean{}, pinSigma{}, padMean{}, padSigma{};

    // Profiles: the cross or along profile, its filtered and smoothed
    // forms, the pad profile and the lead-minus-pad profile, and work.
    std::vector<int> p, e, e2, f, f2, work;
};

// Steps of the two-row inspection (SoicRowSearch.cpp, SoicWhiteBody.cpp,
// SoicChecks.cpp).
// The rows' across position and comb positions by the lead profiles, or by
// the correlation search when ALocation 123 is set; then the presence bands.
void soic_search_rows(SoicRun& run, AlgResults& results);
// The body instead of the leads (white-body mode).
void soic_locate_white_body(SoicRun& run, AlgResults& results);
// Bridge, joint and tweeze checks of both rows with their labels.
void soic_check_rows(SoicRun& run, AlgResults& results);
// The row-by-row try: both rows judged as single lead rows.
void soic_judge_rows_singly(SoicRun& run, AlgResults& results);
// A ruler of n values from (x, y) averaging count lines step apart: the
// clipped rulers while drawing, else the plain ones.
void soic_ruler(const SoicRun& run, bool horizontal, int x, int y, int n, int* out, int step,
                int count);
// pixels of the given microns along x or y (truncated).
int soic_pixels(int microns, bool alongX);
