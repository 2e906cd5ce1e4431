#pragma once
// How far a bare pad stands above its surroundings in a height image: the
// mean grey of the pad's interior against the trimmed mean of the region
// around it, with missing data (grey 0) and the data that borders it left
// out. Works on a copy of the region: the image itself is not marked.

#include "engine/paste/GreyImageView.h"

#include <optional>

struct PadStepValues
{
    double padMean = 0.0;        // P
    double backgroundMean = 0.0; // B
    int bandLow = 0;             // the background's kept band
    int bandHigh = 0;
};

// The pad rectangle x1..x2, y1..y2 (image pixels, inclusive). Nothing when
// the pad's interior or the region has fewer than 3 countable pixels.
std::optional<PadStepValues> MeasurePadStepOf(const GreyImageView& image, int x1, int y1, int x2,
                                              int y2);
