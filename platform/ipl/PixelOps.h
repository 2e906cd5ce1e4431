#pragma once
// Per-pixel operations of the image-processing layer: get and put one pixel,
// fill, copy, saturating add and subtract. Fill, copy, add and subtract work
// on the regions of interest; where two regions differ in size the common
// top-left part is used.

#include <array>
#include <cstdint>

#include "platform/ipl/ImageHeader.h"

namespace kyv::ipl
{

// Channel values of one pixel (unused slots 0). U1 pixels are 0 or 1.
using PixelValue = std::array<std::int32_t, 3>;

// Image coordinates (not region-relative). Outside the image: BadArgument.
Status GetPixel(const ImageHeader& image, int x, int y, PixelValue& value);
Status PutPixel(ImageHeader& image, int x, int y, const PixelValue& value);

// Every channel (or the region's channel of interest) of the region becomes
// value, saturated to the depth.
Status Set(ImageHeader& image, std::int32_t value);

// Region to region; both images must have the same depth and channel count.
Status Copy(const ImageHeader& src, ImageHeader& dst);

// dst = a + b and dst = a - b, saturated to the depth (U8, U16, S32).
Status Add(const ImageHeader& a, const ImageHeader& b, ImageHeader& dst);
Status Subtract(const ImageHeader& a, const ImageHeader& b, ImageHeader& dst);

} // namespace kyv::ipl
