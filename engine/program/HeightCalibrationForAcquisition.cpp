#include "engine/program/HeightCalibrationForAcquisition.h"

#include "engine/frame/startup/GlobalInfo.h"
#include "engine/paste/calibration/CCalPaste.h"

namespace
{

CCalPaste* HeldCalibration()
{
    CGlobalInfo* info = TheGlobalInfo();
    return info ? info->GetCalPaste() : nullptr;
}

} // namespace

std::optional<double> HeightCalibrationForAcquisition::SubPixelFactor()
{
    const CCalPaste* calibration = HeldCalibration();
    if (!calibration)
        return HeightCalibrationLink::SubPixelFactor();
    return calibration->GetCalibratedSubPixelFactor();
}

void HeightCalibrationForAcquisition::SetWindow(int height, double bottomRow)
{
    if (CCalPaste* calibration = HeldCalibration())
        calibration->SetWoi(height, bottomRow);
}

void HeightCalibrationForAcquisition::SetMaxSubPixelFactor(double factor)
{
    if (CCalPaste* calibration = HeldCalibration())
        calibration->SetCurrentSubPixelFactor(factor);
}
