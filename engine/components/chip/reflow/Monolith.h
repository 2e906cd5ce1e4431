#pragma once
// Location of a one-piece chip body (a monolithic resistor or capacitor,
// CAMDATA value 1 bit 0x10): the body's place, the offsets and skew, and a
// presence score from the brightness along the body: resistors compare
// their end zones with their middle, capacitors take the darkest point of
// the body with a test for a bright peak in its middle. Reads the current
// grey image (vram) and the dispatch's geometry of the current type.

#include "engine/inspection/legacy/algorithms/AlgResults.h"

#include <string>

// The presence score (or the body strength / 100 with CAMDATA value 4 bit
// 0x01; or 0 for a bright peak in a capacitor's middle; or the chip
// classifier's value on the classifier path, also written to [0]). Writes
// offsets [1] to [3], skew [4] and, for a capacitor body too dark, [19].
int locate_monolith(const std::string& type, int x1, int y1, int x2, int y2, AlgResults& results,
                    int dsp);
