#pragma once
// What the calibration object's scan (PAS) methods ask of the engine
// program's scan-calibration tool, which runs the outside program and the
// inspections of the calibration. Until the program installs the link both
// runs end at once with false (logged once).

#include "engine/frame/links/LinkSlot.h"

struct ScanCalibrationLink
{
    virtual ~ScanCalibrationLink() = default;
    // The calibration run: true when the records were built and loaded.
    virtual bool Calibrate();
    // The validation run: true when the board was inspected and checked.
    virtual bool Validate();
};

ScanCalibrationLink& scan_calibration_link();
LinkInstallation<ScanCalibrationLink> install_scan_calibration_link(ScanCalibrationLink& link);
