#pragma once
// Algorithm letter 'j': a location found by line correlation alone along the
// component's search direction (y at 0 and 180 degrees, x at 90 and 270).

#include "engine/inspection/legacy/algorithms/AlgResults.h"

// Results: 0 the correlation score, 3 the offset along the search direction
// (x100), 1, 2 and 4 zero. Returns 1.
int search_location_entry(int x1, int y1, int x2, int y2, int dsp, int ori, AlgResults& results);
