/*
 * Lets the plate runs read the height calibration and switch its mode. Without a calibration
 * object the readers give the base link's answer and a mode change is dropped.
 */
#include "engine/program/calibration/PlateCalibrationForUnit.h"

#include "engine/frame/startup/GlobalInfo.h"
#include "engine/paste/calibration/CCalPaste.h"

bool PlateCalibrationForUnit::ThreeModes()
{
    const CCalPaste* calibration = TheCalPaste();
    return calibration != nullptr ? calibration->IsThreeModes()
                                  : UnitPlateCalibrationLink::ThreeModes();
}

void PlateCalibrationForUnit::SetCurrentMode(int mode)
{
    if (CCalPaste* calibration = TheCalPaste())
        calibration->SetMode(mode);
}

std::optional<double> PlateCalibrationForUnit::CameraValue()
{
    const CCalPaste* calibration = TheCalPaste();
    if (calibration == nullptr)
        return UnitPlateCalibrationLink::CameraValue();
    // The factor itself goes out, not its logarithm: a factor of 8 stands for a precision of 3.
    return calibration->GetCalibratedSubPixelFactor();
}
