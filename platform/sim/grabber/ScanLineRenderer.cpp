/*
 * Turns board heights into one line of camera output: LaserCameraRow maps a height to a camera
 * row, and RenderScanLine turns that row into a byte per column.
 */
#include "platform/sim/grabber/ScanLineRenderer.h"

#include <cmath>

namespace kyv::sim
{

double LaserCameraRow(const HeightProvider* heights, const LaserGeometry& laser, int column,
                      double stageX, double stageY)
{
    const double height = heights ? heights->HeightAtStage(column, stageX, stageY) : 0.0;
    // With the default geometry a height of 100 microns lies at row 540 - 100 * 0.1 = 530.
    return laser.zeroHeightRow - height * laser.rowsPerMicron;
}

void RenderScanLine(const HeightProvider* heights, const LaserGeometry& laser,
                    const ScanLineWindow& window, unsigned char* row, int width, double stageX,
                    double stageY)
{
    const double windowEnd = window.start + window.height;
    // A table with fewer than 256 entries is ignored and the raw positions are written.
    const bool mapped = window.lut.size() >= static_cast<std::size_t>(kScanLutEntries);
    for (int x = 0; x < width; ++x)
    {
        const double cameraRow = LaserCameraRow(heights, laser, x, stageX, stageY);
        int raw = 0;
        if (cameraRow >= window.start && cameraRow < windowEnd)
        {
            // Row 530 in a window from 500 with 4 steps per row gives 120. Positions from 256 up
            // do not fit the byte and become 0, as does the window's very first step.
            const long position = std::lround((cameraRow - window.start) * window.subPixel);
            if (position >= 1 && position < kScanLutEntries)
                raw = static_cast<int>(position);
        }
        // A column without a line goes through the table as well, so it gets the table's entry 0.
        row[x] =
            mapped ? window.lut[static_cast<std::size_t>(raw)] : static_cast<unsigned char>(raw);
    }
}

} // namespace kyv::sim
