#pragma once
// The paste calibration files the ready control loads at start-up: the 3-D
// height calibration (CCalPaste::Load) and the 2-D area calibration
// (CCalPasteArea::Load), both of theGlobalInfo. The paste calibration
// installs the link; until then nothing is loaded (empty, logged once).

#include "engine/frame/links/LinkSlot.h"

#include <optional>
#include <string>

struct CalibrationFilesLink
{
    virtual ~CalibrationFilesLink() = default;
    // Loads the 3-D calibration file; on success its representation kind
    // becomes `kind` (0 plain, 1 scan camera view, 2 ROI camera view).
    virtual std::optional<bool> LoadHeightCalibration(const std::string& file, int kind);
    virtual std::optional<bool> LoadAreaCalibration(const std::string& file);
};

CalibrationFilesLink& calibration_files_link();
LinkInstallation<CalibrationFilesLink> install_calibration_files_link(CalibrationFilesLink& link);
