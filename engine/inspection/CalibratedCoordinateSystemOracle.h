#pragma once
// The older code's calibrated conversion between table (machine) positions,
// its inner system, and CAD positions, its outer system: the fiducial model
// or panel transform, corrected for the board and view offsets and for the
// laser line's row in the camera image. Positions pass the older code's
// conversions in whole microns (truncated toward zero) and come back in
// hundredths of a micron. The oracle's own offsets and scales take no part.

#include "engine/inspection/CoordinateSystemOracle.h"

class CalibratedCoordinateSystemOracle : public CoordinateSystemOracle
{
public:
    // Only the third value is kept (as the X scale; the Y scale is 0).
    CalibratedCoordinateSystemOracle(int first, int second, int third);

    // Table to CAD.
    void Transform(double& x, double& y) override;
    // CAD to table.
    void InverseTransform(double& x, double& y) override;
    // Kept for the older callers; it changes nothing.
    void Adjust(int, int, int, int, int) {}

    // The laser line's distance (microns) from the camera image's centre row.
    static double LaserCorrection();
};
