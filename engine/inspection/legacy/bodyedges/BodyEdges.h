#pragma once
// Body edges ('q' types): a leaded body found along the side that carries
// its leads, its presence from a line correlation across the body, the lead
// row's place and the body's offsets, and optionally the bridges in the gaps
// of the lead row. The lead row record outlives the component (the lead-gap
// modes move it). Scan thread only.

#include "engine/inspection/legacy/algorithms/AlgResults.h"

struct LeadRowRecord
{
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0; // the lead row segment
    int position = 0;                   // the measured lead row (one coordinate)
};

LeadRowRecord& lead_row_record();

int body_edges_entry(int x1, int y1, int x2, int y2, int dsp, int ori, AlgResults& results);
// Turns the angle to the lead side: + 180 for South, else + 90 for East,
// else + 270 for West (NUM_PINS value 1), modulo 360.
void rotate_by_lead_side(int* angle);
void body_edges_lead_gaps(int orientation, AlgResults& results);
