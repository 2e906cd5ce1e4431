/*
 * Reads a calibration file into the object that the paste measures work with and answers whether
 * the read succeeded. The target object is looked up anew on each call, and where there is none
 * the base link's answer is returned instead.
 */
#include "engine/program/calibration/CalibrationFilesForReadyControl.h"

#include "engine/frame/startup/GlobalInfo.h"
#include "engine/paste/calibration/CCalPaste.h"
#include "engine/paste/calibration/area/CCalPasteArea.h"

std::optional<bool> CalibrationFilesForReadyControl::LoadHeightCalibration(const std::string& file,
                                                                           int kind)
{
    CCalPaste* calibration = TheCalPaste();
    if (calibration == nullptr)
        return CalibrationFilesLink::LoadHeightCalibration(file, kind);
    const bool loaded = calibration->Load(file);
    // The mode is set only after a successful load; when the load fails, this method leaves the
    // mode alone.
    if (loaded)
        calibration->SetMode(kind);
    return loaded;
}

std::optional<bool> CalibrationFilesForReadyControl::LoadAreaCalibration(const std::string& file)
{
    CGlobalInfo* info = TheGlobalInfo();
    CCalPasteArea* calibration = info != nullptr ? info->GetCalPasteArea() : nullptr;
    if (calibration == nullptr)
        return CalibrationFilesLink::LoadAreaCalibration(file);
    return calibration->Load(file);
}
