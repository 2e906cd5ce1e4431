#pragma once
// The lead-to-pad area coverage of the older road: after a component's
// algorithm, how much of its pads the measured body position covers (from
// the board's package library), stored in its results with the outline the
// coverage chose, and the expected package outline drawn straight and turned
// by the measured skew.
//
// The lead/pad switch is the dispatch's lead-to-pad coverage flag: 0 off,
// 3 when the board's lead and pad files are loaded (bit 0: the check runs,
// bit 1: outlines are drawn).

#include "engine/inspection/legacy/algorithms/AlgResults.h"

#include <string>

// At a board load: with the switch off -1; without "cad\quosten.txt" the
// switch goes off and 0; else the board's "cad\<board>.pad" and
// "cad\<board>.lead" are loaded into the package library, the switch set to
// 3, and 1. The board file name's extension is dropped (the caller's text
// stays as it is). A board name that is not a plain file name loads nothing
// (logged, -1).
int load_lead_pad_files(const char* boardFileName);

// The coverage of the component (name without panel prefix) of the type at
// orientation ori, its box (x1, y1)-(x2, y2) in pixels: results[5] the
// coverage in percent, results[14] the outline chosen (both 0 for the type
// "n0000"). Returns 0.
int area_coverage(const std::string& name, const std::string& type, int ori, int x1, int y1, int x2,
                  int y2, AlgResults& results);
