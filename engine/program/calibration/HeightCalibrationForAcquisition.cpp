/*
 * Gives the acquisition side the height calibration's figures and writes its window and sub-pixel
 * factor back. With no calibration object the readers hand over to the base link and the setters
 * do nothing.
 */
#include "engine/program/calibration/HeightCalibrationForAcquisition.h"

#include "engine/frame/startup/GlobalInfo.h"
#include "engine/paste/calibration/CCalPaste.h"

std::optional<HeightCalibrationLink::Loaded> HeightCalibrationForAcquisition::Calibration()
{
    const CCalPaste* calibration = TheCalPaste();
    // An existing object is not enough: until its window is set the base answer is returned, so
    // that no caller takes rows from an unset window.
    if (!calibration || !calibration->IsWoiSet())
        return HeightCalibrationLink::Calibration();
    Loaded loaded;
    loaded.windowBottomRow = calibration->GetWoiEndY();
    loaded.laserBottomOffset = calibration->GetLaserBottomOffset();
    loaded.greyToHeight = calibration->GetGreyToHeight();
    return loaded;
}

std::optional<double> HeightCalibrationForAcquisition::SubPixelFactor()
{
    const CCalPaste* calibration = TheCalPaste();
    if (!calibration)
        return HeightCalibrationLink::SubPixelFactor();
    return calibration->GetCalibratedSubPixelFactor();
}

void HeightCalibrationForAcquisition::SetWindow(int height, double bottomRow)
{
    if (CCalPaste* calibration = TheCalPaste())
        calibration->SetWoi(height, bottomRow);
}

void HeightCalibrationForAcquisition::SetMaxSubPixelFactor(double factor)
{
    // This writes the current factor, while SubPixelFactor() reads the calibrated one, so do not
    // expect the two to match.
    if (CCalPaste* calibration = TheCalPaste())
        calibration->SetCurrentSubPixelFactor(factor);
}
