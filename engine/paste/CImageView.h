#pragma once
// A CImage's pixels, stride and region of interest as a GreyImageView.

#include "engine/paste/GreyImageView.h"

class CImage;

// An empty view (no pixels) for a missing or empty image.
GreyImageView ViewOfImage(const CImage* image);
