#pragma once
// The inspection of a two-terminal chip (type letter 'c' capacitor, 'r'
// resistor): the chip found along its axis by line correlation, its two
// ends measured across it, the offsets and skew, presence, and as the type
// asks the contact shape score, the body gap, the chip classifier's
// vectors, the area coverage, the on-its-side and the upside-down checks.
// The dispatch's geometry of the current type is read and, for the
// component, partly changed (lengths clamped, contact lengths cleared);
// the dispatch loads it again for the next component.

#include "engine/inspection/legacy/algorithms/AlgResults.h"

#include <string>

// 1 when measured; -1 when the type has no correlation kernel; the value of
// the soldered-chip inspection on its path, or the pad classifier's result
// when the chip mode asks for it.
int proc_chips(int x1, int y1, int x2, int y2, int dsp, int orientation, const std::string& type,
               AlgResults& results);
// 1 when the last chip inspected measures its contacts (the type's pad
// pitch above 0).
int get_chip_mvc_flag();
// The two correction pairs (hundredths of a pixel) back to their start
// values (tests).
void reset_chip_corrections();
