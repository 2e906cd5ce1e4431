/*
 * Draws a horizontal, possibly tilted line with a triangular grey profile. LaserLinePixel works
 * out one pixel from the shape, FillLaserLine applies it to a frame, and LaserLineFrame wraps that
 * as a snap image.
 */
#include "platform/sim/grabber/LaserLineFrame.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace kyv::sim
{

int LaserLinePixel(const LaserLineShape& shape, int x, int y, int frameWidth)
{
    // The divisor is at least 1, so a frame one column wide does not divide by zero.
    const double centre =
        shape.row + shape.tilt * x / static_cast<double>(std::max(frameWidth - 1, 1));
    const double half = shape.width / 2.0;
    if (half <= 0.0)
        return 0;
    // With row 512, width 6, peak 200 and no tilt, rows 512 to 515 give 200, 133, 66 and 0.
    const double value = shape.peak * (1.0 - std::fabs(y - centre) / half);
    return value > 0.0 ? std::min(static_cast<int>(value), 255) : 0;
}

void FillLaserLine(const LaserLineShape& shape, unsigned char* pixels, int width, int height)
{
    if (!pixels || width < 1 || height < 1)
        return;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)] =
                static_cast<unsigned char>(LaserLinePixel(shape, x, y, width));
}

SnapImage LaserLineFrame(const LaserLineShape& shape)
{
    // The shape is captured by copy, so the returned function may outlive the caller's one.
    return [shape](unsigned char* pixels, int width, int height)
    { FillLaserLine(shape, pixels, width, height); };
}

} // namespace kyv::sim
