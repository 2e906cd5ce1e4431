/*
 * Passes the image sources' questions and settings on to the calibration object. The object is
 * fetched again on each call and no pointer is kept between calls.
 */
#include "engine/program/HeightCalibrationForAcquisition.h"

#include "engine/frame/startup/GlobalInfo.h"
#include "engine/paste/calibration/CCalPaste.h"

std::optional<double> HeightCalibrationForAcquisition::SubPixelFactor()
{
    const CCalPaste* calibration = TheCalPaste();
    if (!calibration)
        return HeightCalibrationLink::SubPixelFactor();
    return calibration->GetCalibratedSubPixelFactor();
}

void HeightCalibrationForAcquisition::SetWindow(int height, double bottomRow)
{
    // With no calibration object the window is dropped, not stored, so a calibration that appears
    // later has to be told it again.
    if (CCalPaste* calibration = TheCalPaste())
        calibration->SetWoi(height, bottomRow);
}

void HeightCalibrationForAcquisition::SetMaxSubPixelFactor(double factor)
{
    if (CCalPaste* calibration = TheCalPaste())
        calibration->SetCurrentSubPixelFactor(factor);
}
