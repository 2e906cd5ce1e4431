#pragma once
// The axes of a component's offsets exchanged, for a part whose rows or ends
// were measured across the axis its results are reported on.

#include "engine/inspection/legacy/algorithms/AlgResults.h"

// With T and B the two end offsets and H the offset across: the offset
// across becomes (T + B) / 2, the first end H + (T - B) / 2 and the second
// H - (T - B) / 2 (whole hundredths, truncated), so that the skew the two
// ends carry survives the exchange.
void swap_box_axes(AlgResults& results);
