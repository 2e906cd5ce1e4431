#pragma once
// Geometric operations over 8-bit images: mirror, rotation and decimation.
// Coordinates are relative to each image's region of interest.

#include "platform/ipl/ImageHeader.h"

namespace kyv::ipl
{

enum class Interpolation : int
{
    Nearest = 0,
    Linear = 1,
    Cubic = 2, // cubic convolution with a = -0.75
    Super = 3, // area average (decimation only)
};

// Horizontal: about the horizontal axis (rows reversed); Vertical: about the
// vertical axis (columns reversed); Both: both.
enum class FlipAxis : int
{
    Horizontal = 0,
    Vertical = 1,
    Both = -1
};

Status Mirror(const ImageHeader& src, ImageHeader& dst, FlipAxis axis);

// The shift that keeps (xCenter, yCenter) in place when rotating by angle
// degrees (positive turns the picture anticlockwise on the screen).
void GetRotateShift(double xCenter, double yCenter, double angle, double& xShift, double& yShift);

// Destination (x', y') takes the source at (x, y) where
//   x' = x cos a + y sin a + xShift,  y' = -x sin a + y cos a + yShift.
// Destination pixels whose source falls outside the source region keep their
// value. Nearest rounds to the closest source pixel.
Status Rotate(const ImageHeader& src, ImageHeader& dst, double angle, double xShift, double yShift,
              Interpolation interpolation);

// Scales the source region by xDst/xSrc and yDst/ySrc (fractions up to 1)
// into the destination region from its top-left corner; the part of the
// destination region beyond the scaled size is left as it is.
Status Decimate(const ImageHeader& src, ImageHeader& dst, int xDst, int xSrc, int yDst, int ySrc,
                Interpolation interpolation);

} // namespace kyv::ipl
