#pragma once
// The coordinate system of one scan: its inner system is scan pixels
// (columns across, scan lines along), its outer the common board system in
// table microns. Built for each block: the point's start position, the
// scan width, the X and line scales, the camera skew and the calibrated Y
// corrections of the two scan senses.

#include "engine/inspection/CoordinateSystemOracle.h"

class AcquisitionPoint;

struct ScanImageGeometry
{
    double scaleX = 1;    // microns per pixel
    double lineScale = 1; // microns per scan line
    double skew = 0;      // radians
    double negativeYCorrection = 0;
    double globalYCorrection = 0;
    // The frame store's image and window of interest (for the skew).
    int frameWidth = 0;
    int frameHeight = 0;
    int woiStart = 0;
    int woiHeight = 0;
};

class ScanImageOracle : public CoordinateSystemOracle
{
public:
    ScanImageOracle(const AcquisitionPoint& point, int width, const ScanImageGeometry& geometry);

    void GetTransform(double& offsetX, double& offsetY, double& scaleX, double& scaleY,
                      double& fifth, int& sign) override;
    void AdjustInnerPoint(double& x, double& y, bool forward) override;
    void AdjustInnerY(double& y, bool forward) override;

    // The geometry of the engine's scales, 3-D calibration and frame store;
    // the Y corrections are 0 while a calibration run is in progress.
    static ScanImageGeometry CurrentGeometry();

private:
    const AcquisitionPoint& m_point;
    const int m_width;
    const ScanImageGeometry m_geometry;
    const bool m_negative;
};
