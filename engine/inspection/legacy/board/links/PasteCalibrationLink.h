#pragma once
// What a panel run of the inspection unit needs of the
// paste calibration: the bare-board reference plane and the inspection-report
// settings. Until the reference planes are installed there is no bare board
// to inspect, no plane to choose (the run goes on with the unit's own) and
// no report settings to load; each logged once.

#include "engine/frame/links/LinkSlot.h"

#include <optional>

struct PasteCalibrationLink
{
    virtual ~PasteCalibrationLink() = default;
    // Bare-board training is running: its board runs store the bare board's
    // statistics instead of choosing a plane.
    virtual bool InBareBoardTraining() { return false; }
    // The flag that a bare board has been inspected in the training is set.
    virtual bool InspectBareBoardOnce() { return false; }
    // Sets or clears that flag (nothing to set while it cannot be set).
    virtual void SetInspectBareBoardOnce(bool /*on*/) {}
    virtual void StoreFiducialStatistics() {}
    // The reference plane chosen for the panel: -1 refuses it; none while no
    // planes are installed.
    virtual std::optional<int> SelectForPanel(int panel);
    virtual void LoadInspectionReportSettings();
};

PasteCalibrationLink& paste_calibration_link();
LinkInstallation<PasteCalibrationLink> install_paste_calibration_link(PasteCalibrationLink& link);
