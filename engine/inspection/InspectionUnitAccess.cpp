/*
 * Keeps the inspection unit in one slot and hands out a pointer that may be null.
 */
#include "engine/inspection/InspectionUnitAccess.h"

namespace
{

constinit LinkSlot<InspectionUnit> unitSlot;

} // namespace

InspectionUnit* GetInspectionUnit()
{
    return unitSlot.Find();
}

LinkInstallation<InspectionUnit> install_inspection_unit(InspectionUnit& unit)
{
    return unitSlot.Install(unit);
}
