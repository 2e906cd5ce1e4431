#include "engine/cominterfaces/kt4/EngineUnitHolder.h"

#include "engine/frame/config/InspUnitConfigPaths.h"
#include "engine/frame/log/Console.h"
#include "engine/inspection/unit/engineunit/EngineInspectionUnit.h"

#include <memory>
#include <mutex>

namespace
{

std::mutex holderMutex;
std::unique_ptr<EngineInspectionUnit> engineUnit;

} // namespace

InspectionUnit* MakeEngineInspectionUnit()
{
    std::lock_guard lock(holderMutex);
    if (!engineUnit)
        engineUnit = EngineInspectionUnit::Make();
    return engineUnit ? &engineUnit->Unit() : nullptr;
}

void DeleteEngineInspectionUnit()
{
    std::unique_ptr<EngineInspectionUnit> deleted;
    {
        std::lock_guard lock(holderMutex);
        deleted = std::move(engineUnit);
    }
    // The unit's threads end before it goes: the engine object's release
    // reaches here once the requests' workers are joined, with the devices
    // the unit uses still there.
    if (deleted)
        deleted->Unit().Release();
}

bool StartEngineInspectionUnit(const ConfigSectionPtr& config)
{
    InspectionUnit* unit = MakeEngineInspectionUnit();
    if (!config || !config->IsValid())
        ConsolePrintf("ERROR - Could not open pGlobalInfo->GetConfigPointer()\n");
    ConfigSectionPtr section = config ? config->GetSection(kInspUnitSection) : ConfigSectionPtr();
    // Without its section the unit would take itself as switched off and
    // answer true: that is a failed start here.
    if (!section || !section->IsValid())
    {
        ConsolePrintf("Error - 'InspectionUnit' not in pGlobalInfo->GetConfigPointer()\n");
        section.reset();
    }
    if (unit == nullptr || !section || !unit->Initialise(section))
    {
        ConsolePrintf("Could not initialise Inspection Unit\n");
        return false;
    }
    return true;
}
