#pragma once
// The bright (or dark) area of a component box with its centroid offset
// (type letter 'a'), its three counts over the current image (vram), and
// the rounded pixel-to-micron conversions of the lead-pitch code. Counts
// give their centroid x 100, or the box corner x 100 when nothing counts.
// Scan thread only.

#include "engine/inspection/legacy/algorithms/AlgResults.h"

#include <array>

int box_area_entry(int x1, int y1, int x2, int y2, int dsp, int ori, AlgResults& results);

// The weighted count of the pixels from low (weight 0) to high (weight 100
// and above), in hundredths of a pixel; counted pixels are set to 2 in the
// image. high below low becomes low + 100.
int ramp_weighted_count(int x1, int y1, int x2, int y2, int low, int* cx, int* cy, int fast,
                        int high);
// The pixels outside the inner box (rows <= iy1 or >= iy2, or columns <= ix1
// or >= ix2) at or above thr (thr >= 1) or below -thr (thr < 0); thr 0
// counts nothing.
int count_outside_box(int x1, int y1, int x2, int y2, int ix1, int iy1, int ix2, int iy2, int thr,
                      int* cx, int* cy, int fast);
// The pixels at or above thr compared unsigned (a negative thr counts
// nothing).
int count_above_threshold(int x1, int y1, int x2, int y2, int thr, int* cx, int* cy, int fast);

// The 256-bin histogram the ramp and outside counts add 10 to for every
// pixel of their box (the 2-D paste's statistics).
std::array<int, 256>& paste_histogram();

int pixels_to_microns_x_rounded(int pixels);
int pixels_to_microns_y_rounded(int pixels);
