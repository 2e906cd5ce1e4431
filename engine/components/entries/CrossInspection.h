#pragma once
// Algorithm letter 'x': a part with one lead on each of its four sides. The
// lead on each side is measured along a line just inside the box edge, the
// presence is the brightness at the four lead places less that at the four
// pad places, and the offsets and skew come from the four lead positions.

#include "engine/inspection/legacy/algorithms/AlgResults.h"

// Results: 0 presence, 1 and 2 the two end offsets, 3 the offset across
// (hundredths of a pixel), 4 skew. With pad classification first (BODY value
// 6 bit 0x40) a pad result of 0 is the presence and nothing else is written.
// The type's CAMDATA value 1 (the inset divisor) is held to 6..20 for the rest
// of the component. Returns 0; -1 for a box without width or height.
int inspect_chip_rows(int x1, int y1, int x2, int y2, int dsp, int ori, AlgResults& results);

// Mean of the mean greys of four bw x bh boxes centred dy above, dx left, dx
// right and dy below (x, y).
int cross_mean(int x, int y, int dx, int dy, int bw, int bh);

// Mean grey of the box [x1, x2) x [y1, y2) of the current image, clamped to
// the image first (each clamped corner reported on the console with its
// value before); the box drawn in the current colour unless the inspection
// runs fast.
int proc_cross(int x1, int y1, int x2, int y2);
