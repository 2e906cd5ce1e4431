#pragma once
// The round-part check (type letter 'k'): the body box, elliptical regions
// found by template correlation in the colour planes, their mean brightness
// and the ring and body brightness decisions. Scan thread only.

#include "engine/inspection/legacy/algorithms/AlgResults.h"

int circular_region_entry(int x1, int y1, int x2, int y2, int dsp, AlgResults& results);

// The body box (rows by1 .. by2 - 1, columns bx1 .. bx2 - 1) of vram against
// that of vram2: 1 when the second image is not the brighter as a round
// body's should be.
int body_brightness_fails(int bx1, int by1, int bx2, int by2);
// The ring of the pad centred on (pcx, pcy) around the lead centred on
// (lcx, lcy), over the body box, in vram and vram2: 1 when the ring is not
// lit as a soldered joint's is.
int ring_brightness_fails(int bx1, int by1, int bx2, int by2, int pcx, int pcy, int lcx, int lcy,
                          int padX, int padY);
