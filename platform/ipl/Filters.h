#pragma once
// Neighbourhood filters over 8-bit images, one or more channels (each
// channel filtered on its own). The source region is filtered into the
// destination region (the common size); neighbours outside the source region
// are read from the image, and beyond the image's edges the edge pixels are
// repeated. Source and destination may be the same image.

#include "platform/ipl/ImageHeader.h"

namespace kyv::ipl
{

// Mean of the cols x rows box whose anchor cell lies on the pixel, rounded
// to the nearest grey level.
Status Blur(const ImageHeader& src, ImageHeader& dst, int cols, int rows, int anchorX, int anchorY);

// Median of the cols x rows box (the upper median for an even count).
Status MedianFilter(const ImageHeader& src, ImageHeader& dst, int cols, int rows, int anchorX,
                    int anchorY);

// Minimum over the 3 x 3 neighbourhood, iterations times.
Status Erode(const ImageHeader& src, ImageHeader& dst, int iterations);

} // namespace kyv::ipl
