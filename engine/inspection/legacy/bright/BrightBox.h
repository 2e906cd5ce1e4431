#pragma once
// The bright box ('b' types): a body that stands out from its surroundings,
// located by the type's choice of locator (Hough, edge pair, laser lines or
// its own profiles), its end and cross offsets, skew and a presence value
// from a polarity box, the dark-diode length, the colour check or a
// classifier; post-placement boards go on to the joints. Scan thread only.

#include "engine/inspection/legacy/algorithms/AlgResults.h"

#include <string>

int brightbox(int x1, int y1, int x2, int y2, int dsp, int ori, const std::string& name,
              const std::string& type, AlgResults& results);
// Presence from the polarity box of the body whose top-left corner is
// (x, y): 1 present, -1 absent; element 0 the value.
int polarity_box_presence(int x, int y, int mode, int stat, AlgResults& results);
// The dark run across the box's middle in tens of microns; -1 for an empty
// box.
int measure_dark_diode(int x1, int y1, int x2, int y2, const std::string& name,
                       const std::string& type, AlgResults& results);
int proc_bright_box_pr(int x1, int y1, int x2, int y2, int dsp, int ori, const std::string& name,
                       const std::string& type, AlgResults& results);
int centre_outer_check(int x1, int y1, int x2, int y2, int dsp, int ori, const std::string& name,
                       const std::string& type, AlgResults& results);
int box_mean_below(int cx, int cy, int hx, int hy, int threshold, int draw);
