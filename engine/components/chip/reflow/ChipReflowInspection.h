#pragma once
// The inspection of a two-terminal chip (resistor type names begin with
// 'r', capacitors with 'c') after reflow (lighting application 9) or wave
// soldering (12): its two ends along and across the axis, the offsets and
// skew, the presence proper to the application, its joints and, after wave
// soldering, bridges; optionally the chip classifier's verdict on its nine
// values. Monoliths (CAMDATA value 1 bit 0x10) are located as one piece.
// The chip inspection calls it for types whose CAMDATA value 1 has bit 0x08
// or 0x10.

#include "engine/inspection/legacy/algorithms/AlgResults.h"

#include <string>

// grey is the current grey image, second the second plane (vram2); the
// displayed image gram over the box becomes their maximum. 1 after a full
// inspection; 0 after the monolith path or when the body edges overrule the
// presence.
int proc_chip_pr(const std::string& type, int x1, int y1, int x2, int y2, int dsp, int ori,
                 const unsigned char* grey, const unsigned char* second, AlgResults& results);
