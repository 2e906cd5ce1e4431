#pragma once
// Presence and the classifier's feature vector of a transistor whose three
// pins the transistor inspection has already found.

#include "engine/components/transistor/TransistorFeatures.h"

enum class PinPadVariant : int
{
    // Pin positions relative to the box's corner; pins and pads of the grey
    // image.
    SinglePlane = 0,
    // Absolute pin positions; pad boxes of the grey image and the second
    // plane, and the bright centroid of each pad.
    TwoPlanes = 1,
};

// Sets presence [0] (the chip classifier's verdict where it knows the type);
// the pad boxes are shifted by (padOffsetX, padOffsetY). 0.
int transistor_pin_pad_features(int padOffsetX, int padOffsetY, int ori, int x1, int y1, int x2,
                                int y2, PinPoint p1, PinPoint p2, PinPoint p3, AlgResults& results,
                                PinPadVariant variant);
