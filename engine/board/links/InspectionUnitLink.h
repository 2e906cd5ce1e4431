#pragma once
// What the board code needs of the inspection unit's interface layer: whether
// the inspection unit exists and was initialised (it selects scan-line units
// for the second axis). Until that layer installs its link there is no
// inspection unit, so the answer is false.

#include "engine/frame/links/LinkSlot.h"

struct InspectionUnitLink
{
    virtual ~InspectionUnitLink() = default;
    virtual bool IsInspectionUnitActive() { return false; }
};

InspectionUnitLink& inspection_unit_link();
LinkInstallation<InspectionUnitLink> install_inspection_unit_link(InspectionUnitLink& link);
