#pragma once
// The engine's one inspection unit with the engine objects around it
// (theInspectionUnit() answers its unit while it exists): made by the
// start-up request, deleted by CIKT4::Release.

#include "engine/frame/config/ConfigSection.h"

class InspectionUnit;

// The unit, made when there is none; null when it cannot be made (logged).
InspectionUnit* MakeEngineInspectionUnit();
// Releases and deletes the unit when there is one.
void DeleteEngineInspectionUnit();

// Makes the unit and initialises it with the configuration's
// "/Config/InspectionUnit"; false, with the texts of each failure on the
// message list, when the configuration, its section or the unit fails.
bool StartEngineInspectionUnit(const ConfigSectionPtr& config);
