/*
 * Turns one scan's start position, scales, skew and Y corrections into the values that a
 * coordinate mapping between scan pixels and table microns needs. CurrentGeometry collects the
 * engine-wide values into a plain struct, and an oracle built from it keeps its own copy, so later
 * changes of scale or calibration don't reach it. The acquisition point is held by reference and
 * must outlive the oracle. The two adjusting methods change their arguments in place, with the
 * direction chosen by their last parameter.
 */
#include "engine/inspection/readycontrol/ScanImageOracle.h"

#include "engine/acquisition/framestore/BaseFS.h"
#include "engine/acquisition/plan/AcquisitionPoint.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/paste/calibration/CCalPaste.h"
#include "engine/paste/calibration/Scales.h"

#include <cmath>

ScanImageOracle::ScanImageOracle(const AcquisitionPoint& point, int width,
                                 const ScanImageGeometry& geometry)
    : m_point(point), m_width(width), m_geometry(geometry),
      m_negative(point.ScanSense == AcquisitionPoint::Negative)
{
}

void ScanImageOracle::GetTransform(double& offsetX, double& offsetY, double& scaleX, double& scaleY,
                                   double& fifth, int& sign)
{
    std::int32_t startX = 0;
    std::int32_t startY = 0;
    m_point.GetPosition(0, startX, startY);
    // The start position is the middle of the scan in X, so half the width in microns is taken off
    // to reach column 0. With 100 pixels of 10 microns, trunc(1001 * 0.5 + 0.5) gives 501.
    const double half = std::trunc((m_width * m_geometry.scaleX + 1) * 0.5 + 0.5);
    offsetX = startX - half;
    offsetY = startY;
    scaleX = m_geometry.scaleX;
    scaleY = m_geometry.lineScale;
    fifth = m_geometry.skew;
    sign = m_negative ? -1 : 1;
}

void ScanImageOracle::AdjustInnerPoint(double& x, double& y, bool forward)
{
    const double theta = m_geometry.skew;
    if (theta == 0)
        return;
    const double halfWidth = m_geometry.frameWidth / 2.0;
    const double halfHeight = m_geometry.frameHeight / 2.0;
    // The turn is about the image centre, with the line two thirds down the window of interest
    // standing for the row: start 300 and height 90 give 360.
    const double c = m_geometry.woiStart + m_geometry.woiHeight * 2.0 / 3.0;
    const double dx = x - halfWidth;
    const double dy = halfHeight - c;
    const double phi = forward ? -theta : theta;
    x = std::cos(phi) * dx - std::sin(phi) * dy + halfWidth;
    // How far the turn moves that line in Y; the scan sense decides whether y loses or gains it.
    const double delta = halfHeight - (std::sin(phi) * dx + std::cos(phi) * dy) - c;
    y = m_point.ScanSense == AcquisitionPoint::Positive ? y - delta : y + delta;
}

// Backward undoes forward exactly. With corrections negative 3 and global 2, a forward y of 100
// becomes 99 in a negative scan and 98 otherwise.
void ScanImageOracle::AdjustInnerY(double& y, bool forward)
{
    const double negative = m_geometry.negativeYCorrection;
    const double global = m_geometry.globalYCorrection;
    if (m_negative)
        y = forward ? y - negative + global : y + negative - global;
    else
        y = forward ? y - global : y + global;
}

ScanImageGeometry ScanImageOracle::CurrentGeometry()
{
    ScanImageGeometry geometry;
    geometry.scaleX = pixels_to_microns_x(1);
    geometry.lineScale = scan_lines_to_microns(1);
    geometry.skew = get_camera_skew_angle();
    if (CCalPaste* calibration = TheCalPaste(); calibration && !calibration->IsActive())
    {
        geometry.negativeYCorrection = calibration->GetYCorrectionNegative();
        geometry.globalYCorrection = calibration->GetYCorrectionGlobal();
    }
    CGlobalInfo* info = TheGlobalInfo();
    // Without a frame store the sizes and window stay 0.
    if (CBaseFS* store = info ? info->GetFrameStore() : nullptr)
    {
        geometry.frameWidth = store->GetWidth();
        geometry.frameHeight = store->GetHeight();
        store->GetWOI(geometry.woiStart, geometry.woiHeight);
    }
    return geometry;
}
