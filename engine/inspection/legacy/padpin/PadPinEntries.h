#pragma once
// Three 2-D algorithm entries of the older road: 'f' compares the
// brightness of four leads with that of their four pads and measures where
// the leads sit; 'e' locates a round or fiducial-like feature with the
// fiducial correlation and reports its offset; 'v' trains or applies the
// colour pick list on a box. Offsets in hundredths of a pixel. Scan thread
// only.

#include "engine/inspection/legacy/algorithms/AlgResults.h"

#include <string>

inline constexpr int kColourErrorResult = 22;

// 1.
int pad_pin_stats_entry(int x1, int y1, int x2, int y2, int dsp, int ori, AlgResults& results);
// 0.
int fiducial_centre_entry(int x1, int y1, int x2, int y2, int dsp, int ori, AlgResults& results);
// 0.
int colour_inspect_entry(int x1, int y1, int x2, int y2, int dsp, const std::string& type,
                         const std::string& name, AlgResults& results);
// Back to untrained (tests).
void reset_colour_inspect_training();
