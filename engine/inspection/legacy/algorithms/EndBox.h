#pragma once
// The two end boxes of a two-terminal chip on post-placement and wave-solder
// boards: their bright solder spots give an 11-value feature vector for the
// chip classifier and, optionally, the chip's end offsets and skew. The
// end-box record outlives the component (the classifier's stored data were
// built with it).

#include "engine/inspection/legacy/algorithms/AlgResults.h"

#include <array>

struct EndBoxRecord
{
    int xA = 0, yA = 0, xB = 0, yB = 0;
    int bw = 0, bh = 0;
    int toggle = 0;
    long long sumY = 0; // bright_spot_spread's running sums, never reset
    long long sumX = 0;
};

EndBoxRecord& end_box_record();
// Toggle 0: A (with the current body lengths); toggle 1: B.
void record_end_box(int x, int y);
// The feature vector of the two end boxes; element 0 takes the classifier's
// presence unless it answers -1. The vector, for the tests.
std::array<int, 11> end_box_features(AlgResults& results);
void end_box_offsets(AlgResults& results);
// Spread of the pixels above threshold (at most 224) about the centroid; the
// count.
int bright_spot_spread(int x1, int y1, int x2, int y2, int threshold, int cx100, int cy100,
                       int count, int* spreadY, int* spreadX);
// Element 4 from the end offsets 1 and 2 over base pixels.
void edge_angle_degrees(AlgResults& results, int base, int reverse);
