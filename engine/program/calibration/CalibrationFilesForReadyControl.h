#pragma once
// The ready control's loading of the paste calibration files into the
// calibration objects of the global information object. The 3-D height
// calibration is read into theGlobalInfo's CCalPaste, the 2-D area
// calibration into its CCalPasteArea; the paste measures of the inspector
// threads use both.

#include "engine/inspection/links/CalibrationFilesLink.h"

class CalibrationFilesForReadyControl final : public CalibrationFilesLink
{
public:
    std::optional<bool> LoadHeightCalibration(const std::string& file, int kind) override;
    std::optional<bool> LoadAreaCalibration(const std::string& file) override;
};
