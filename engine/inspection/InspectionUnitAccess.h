#pragma once
// The engine's one inspection unit, for the code of the inspection subsystem
// that holds no reference to it. The unit installs itself when it is built
// (and the handle removes it when it goes); null before.

#include "engine/frame/links/LinkSlot.h"

class InspectionUnit;

InspectionUnit* GetInspectionUnit();
LinkInstallation<InspectionUnit> install_inspection_unit(InspectionUnit& unit);
