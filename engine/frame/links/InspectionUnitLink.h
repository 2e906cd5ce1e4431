#pragma once
// What every library asks of the inspection unit: whether it exists and was
// initialised (the board code then selects scan-line units for the second
// axis; the older component lookups count the results store), and its
// camera-view settings (the paste measures skip the shadow and parallax
// corrections of camera-view images; the result overlay names its
// rectification mode). Until the unit installs itself there is no unit: it
// is not active and its settings are not available.

#include "engine/frame/links/LinkSlot.h"

#include <optional>

struct CameraViewSettings
{
    bool useCameraViewRepresentation = false;
    bool applyCamViewToROI = false;
};

struct InspectionUnitLink
{
    virtual ~InspectionUnitLink() = default;
    // No unit: false.
    virtual bool IsInspectionUnitActive() const { return false; }
    // A board inspection has been started and has not ended. No unit: false.
    virtual bool BoardInspectionRunning() const { return false; }
    virtual std::optional<CameraViewSettings> CameraView() const { return std::nullopt; }
};

InspectionUnitLink& inspection_unit_link();
LinkInstallation<InspectionUnitLink> install_inspection_unit_link(InspectionUnitLink& link);
