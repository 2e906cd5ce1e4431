#pragma once
// The ready control's loading of the paste calibration files into the
// calibration objects of the global information object. The 3-D height
// calibration is read into theGlobalInfo's CCalPaste, which the paste
// measures of the inspector threads use; the 2-D area calibration is not
// loaded yet (the link's default answers for it).

#include "engine/inspection/links/CalibrationFilesLink.h"

class CalibrationFilesForReadyControl final : public CalibrationFilesLink
{
public:
    std::optional<bool> LoadHeightCalibration(const std::string& file, int kind) override;
};
