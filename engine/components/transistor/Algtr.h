#pragma once
// The complete pin statistics algorithm of a three-pin transistor (two pins
// on one side of the body, the centre pin on the other): the body edges and
// the three pins by grey profiles of the current image, presence from the
// pin and pad boxes, and in the classifier modes the 18-value feature
// vector classified. Reads the dispatch's geometry of the current type, and
// halves its lead and pad lengths for the rest of the component.

#include "engine/inspection/legacy/algorithms/AlgResults.h"

// The box (already shifted by the body offset), the display level, the
// orientation in degrees. Writes presence [0], offsets [1] to [3] and skew
// [4]; 1, or 0 for a box of no size.
int algtr(int x1, int y1, int x2, int y2, int dsp, int ori, AlgResults& results);
