/*
 * Converts between table and CAD positions by wrapping the older integer conversions in a shift
 * and a laser-row correction. Transform takes both off before its conversion and InverseTransform
 * adds both after its own, so a change to one needs the mirrored change in the other. The offsets
 * are read from the link at each call.
 */
#include "engine/inspection/CalibratedCoordinateSystemOracle.h"

#include "engine/acquisition/profile/LaserNominalRow.h"
#include "engine/board/legacy/geometry/PanelGeometry.h"
#include "engine/inspection/links/CalibratedOracleLink.h"
#include "engine/paste/calibration/Scales.h"

#include <optional>

namespace
{

// The older code's view placement pairs the offsets crosswise.
std::pair<double, double> Shift(CalibratedOracleLink& link)
{
    const auto [viewX, viewY] = link.ViewOffsets();
    const auto [boardX, boardY] = link.BoardOffset();
    return {static_cast<double>(viewY) + boardX, static_cast<double>(viewX) + boardY};
}

} // namespace

CalibratedCoordinateSystemOracle::CalibratedCoordinateSystemOracle(int, int, int third)
    : CoordinateSystemOracle(0.0, 0.0, static_cast<double>(third), 0.0)
{
}

double CalibratedCoordinateSystemOracle::LaserCorrection()
{
    const std::optional<int> height = calibrated_oracle_link().FrameStoreImageHeight();
    // Without an image height there is no centre row to measure from.
    if (!height)
        return 0.0;
    const double micronsPerPixelY = pixels_to_microns_y(100.0) * 0.01;
    // Rows count from 0, so 480 rows have their centre at 239.5. A nominal row of 240 at 10
    // microns per pixel then gives 5 microns.
    return micronsPerPixelY * (theLaserNominalY.load() - (*height * 0.5 - 0.5));
}

void CalibratedCoordinateSystemOracle::Transform(double& x, double& y)
{
    CalibratedOracleLink& link = calibrated_oracle_link();
    const auto [sx, sy] = Shift(link);
    y -= LaserCorrection();
    x -= sx;
    y -= sy;
    int cx = 0;
    int cy = 0;
    // For example, 1234.9 goes in as 1234, and a result of 123400 becomes 1234.0 below.
    machine_to_cad(&cx, &cy, static_cast<int>(x), static_cast<int>(y));
    x = cx * 0.01;
    y = cy * 0.01;
}

void CalibratedCoordinateSystemOracle::InverseTransform(double& x, double& y)
{
    CalibratedOracleLink& link = calibrated_oracle_link();
    const auto [sx, sy] = Shift(link);
    int mx = 0;
    int my = 0;
    cad_to_machine(static_cast<int>(x), static_cast<int>(y), &mx, &my);
    x = mx * 0.01 + sx;
    y = my * 0.01 + sy + LaserCorrection();
}
