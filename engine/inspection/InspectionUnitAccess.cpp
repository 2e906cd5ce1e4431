#include "engine/inspection/InspectionUnitAccess.h"

InspectionUnit* theInspectionUnit = nullptr;

InspectionUnit* GetInspectionUnit()
{
    return theInspectionUnit;
}
