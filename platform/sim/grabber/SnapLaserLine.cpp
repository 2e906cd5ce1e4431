/*
 * Draws the laser line column by column: LaserCameraRow gives the centre row, and the picture rows
 * around it take a grey that falls with distance, where that is brighter.
 */
#include "platform/sim/grabber/SnapLaserLine.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace kyv::sim
{

void PaintSnapLaserLine(const HeightProvider* heights, const LaserGeometry& laser, double stageX,
                        double stageY, unsigned char* pixels, int width, int height)
{
    if (!pixels || width < 1 || height < 1)
        return;
    const double peak = kSnapLaserLinePeak;
    const double half = kSnapLaserLineRows / 2.0;
    for (int x = 0; x < width; ++x)
    {
        const double centre = LaserCameraRow(heights, laser, x, stageX, stageY);
        // Without a finite row there is nothing to place, so the column keeps its picture.
        if (!std::isfinite(centre))
            continue;
        // Centre 10.5 with half 3 covers rows 8 to 13; a line wholly off the picture leaves first
        // above last, so nothing is drawn.
        const double first = std::max(std::ceil(centre - half), 0.0);
        const double last = std::min(std::floor(centre + half), static_cast<double>(height - 1));
        for (double y = first; y <= last; ++y)
        {
            const double grey = peak * (1.0 - std::fabs(y - centre) / half);
            unsigned char& pixel =
                pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                       static_cast<std::size_t>(x)];
            if (grey > pixel)
                pixel = static_cast<unsigned char>(grey);
        }
    }
}

} // namespace kyv::sim
