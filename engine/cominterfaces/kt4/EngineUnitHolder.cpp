#include "engine/cominterfaces/kt4/EngineUnitHolder.h"

#include "engine/inspection/unit/EngineInspectionUnit.h"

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
}
