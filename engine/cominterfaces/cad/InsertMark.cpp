/*
 * Draws a turned rectangle and an upright cross around one image point. The corners are computed
 * about the origin in pixels, turned, rounded and only then moved to the point, while the cross
 * ignores the angle.
 */
#include "engine/cominterfaces/cad/InsertMark.h"

#include "engine/image/display/BaseDisplay.h"
#include "engine/paste/calibration/PasteScales.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace kyv::cominterfaces
{

namespace
{

// Pixels of a length, held inside what the overlay's coordinates take.
double MarkPixels(double pixels)
{
    constexpr double kLimit = 30000.0;
    // A length that is not finite becomes 0. Clamping also keeps the later lround and int cast
    // within range.
    return std::isfinite(pixels) ? std::clamp(pixels, -kLimit, kLimit) : 0.0;
}

int Round(double value)
{
    return static_cast<int>(std::lround(value));
}

} // namespace

void draw_insert_mark(CBaseDisplay& display, const PasteScales& scales, int x, int y, int sizeX,
                      int sizeY, int angle)
{
    const int colour = display.GetColour();
    const double halfWidth = MarkPixels(scales.MicronsToPixelsX(sizeX) / 2.0);
    const double halfHeight = MarkPixels(scales.MicronsToPixelsY(sizeY) / 2.0);
    // The remainder keeps the angle small and its sign; 450 degrees turns like 90.
    const double radians = (angle % 360) * std::numbers::pi / 180.0;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    const double corners[4][2] = {{-halfWidth, -halfHeight},
                                  {halfWidth, -halfHeight},
                                  {halfWidth, halfHeight},
                                  {-halfWidth, halfHeight}};
    std::vector<int> xs, ys;
    for (const auto& corner : corners)
    {
        // With half sizes 20 and 10 at 90 degrees, the corner (-20, -10) lands at (x + 10, y -
        // 20).
        xs.push_back(x + Round(corner[0] * c - corner[1] * s));
        ys.push_back(y + Round(corner[0] * s + corner[1] * c));
    }
    display.SetColour(kInsertMarkRectangleColour);
    display.DrawPolyline(xs, ys, true);
    display.SetColour(kInsertMarkCrossColour);
    display.DrawLine(x - kInsertMarkCrossArm, y, x + kInsertMarkCrossArm, y);
    display.DrawLine(x, y - kInsertMarkCrossArm, x, y + kInsertMarkCrossArm);
    display.SetColour(colour);
}

} // namespace kyv::cominterfaces
