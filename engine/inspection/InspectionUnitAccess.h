#pragma once
// The engine's one inspection unit, for the code of the inspection subsystem
// that holds no reference to it. Null before the unit is built.

class InspectionUnit;

extern InspectionUnit* theInspectionUnit;

InspectionUnit* GetInspectionUnit();
