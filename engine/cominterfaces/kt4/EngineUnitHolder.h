#pragma once
// The engine's one inspection unit with the engine objects around it
// (theInspectionUnit() answers its unit while it exists): made by the
// start-up request, deleted by CIKT4::Release.

class InspectionUnit;

// The unit, made when there is none; null when it cannot be made (logged).
InspectionUnit* MakeEngineInspectionUnit();
// Deletes the unit when there is one.
void DeleteEngineInspectionUnit();
