#pragma once
// The frame store as the height calibration's data file sees it: the height
// of its image, which bounds a loaded window, and the window of interest the
// file gives it. The engine program installs it; until then a loaded window
// is kept by the calibration and no frame store is told.

#include "engine/frame/links/LinkSlot.h"

#include <optional>

struct CalibrationWindowLink
{
    virtual ~CalibrationWindowLink() = default;
    // Empty while no frame store answers.
    virtual std::optional<int> ImageHeight() { return std::nullopt; }
    virtual void SetWindow(int /*startRow*/, int /*height*/) {}
};

CalibrationWindowLink& calibration_window_link();
LinkInstallation<CalibrationWindowLink>
install_calibration_window_link(CalibrationWindowLink& link);
