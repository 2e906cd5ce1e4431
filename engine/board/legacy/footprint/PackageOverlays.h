#pragma once
// The expected pads of a two-lead, three-lead or multi-lead package drawn on
// the engine display: once as laid down by CAD (colour 5, from the current
// pad info) and once moved by the measured offsets and turned by an angle
// (colour 3, from the saved pad info). The centre and offsets are microns in
// image orientation (x right, y down), orientations and angles degrees.
// Lengths become display pixels through the camera scales; without scales
// nothing is drawn and -1 is returned, else 0.

#include "engine/board/legacy/footprint/PadInfo.h"

// The package library's copies of the pad info: the current package (the CAD
// outline) and the one saved with the measurement (the measured outline).
PadInfo& current_pad_info();
PadInfo& saved_pad_info();

int draw_2lead_outline(int x, int y, int orientation);
int draw_3lead_outline(int x, int y, int orientation);
int draw_multi_outline(int x, int y, int orientation);

int draw_2lead_rotated(int x, int y, int orientation, int dx, int dy, double angle);
int draw_3lead_rotated(int x, int y, int orientation, int dx, int dy, double angle);
int draw_multi_rotated(int x, int y, int orientation, int dx, int dy, double angle);
