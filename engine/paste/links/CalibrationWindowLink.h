#pragma once
// The frame store as the height calibration sees it: the height of its
// image, which bounds a loaded window, the window of interest the data file
// gives it, and the camera model and integration time the laser-line check
// reads and adjusts. The engine program installs it; until then a loaded
// window is kept by the calibration and no frame store is told.

#include "engine/frame/links/LinkSlot.h"

#include <optional>

struct CalibrationWindowLink
{
    virtual ~CalibrationWindowLink() = default;
    // Empty while no frame store answers.
    virtual std::optional<int> ImageHeight() { return std::nullopt; }
    virtual void SetWindow(int /*startRow*/, int /*height*/) {}
    // 2 for the "CAMERA_A402K" camera, 1 for any other (and without a store).
    virtual int CameraModel() { return 1; }
    // The integration time of the next snaps; empty while no store answers.
    virtual std::optional<int> IntegrationTime() { return std::nullopt; }
    virtual void SetIntegrationTime(int /*time*/) {}
};

CalibrationWindowLink& calibration_window_link();
LinkInstallation<CalibrationWindowLink>
install_calibration_window_link(CalibrationWindowLink& link);
