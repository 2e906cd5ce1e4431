/*
 * Passes the engine's questions and queue commands on to the inspection unit. The global unit is
 * looked up afresh on each call, so these objects keep no pointer to it. While there is no unit,
 * queries answer false or empty and queue commands do nothing.
 */
#include "engine/inspection/unit/UnitForEngine.h"

#include "engine/acquisition/queue/ReadyQueue.h"
#include "engine/inspection/unit/InspectionUnit.h"

bool InspectionUnitForEngine::IsInspectionUnitActive() const
{
    InspectionUnit* unit = theInspectionUnit();
    return unit != nullptr && unit->IsInspectionUnitActive();
}

std::optional<CameraViewSettings> InspectionUnitForEngine::CameraView() const
{
    InspectionUnit* unit = theInspectionUnit();
    return unit != nullptr ? unit->CameraView() : std::nullopt;
}

std::optional<std::string> InspectionUnitForEngine::BoardName()
{
    InspectionUnit* unit = theInspectionUnit();
    return unit != nullptr ? unit->BoardName() : std::nullopt;
}

std::optional<std::string> InspectionUnitForEngine::CurrentPanel()
{
    InspectionUnit* unit = theInspectionUnit();
    return unit != nullptr ? unit->CurrentPanel() : std::nullopt;
}

std::string ErrorImageBoardForEngine::BoardName()
{
    InspectionUnit* unit = theInspectionUnit();
    // No unit and a unit without a board name both give an empty string.
    return unit != nullptr ? unit->BoardName().value_or("") : std::string();
}

namespace
{

ReadyQueue* UnitQueue()
{
    // Null when there is no unit, so callers test the pointer before use.
    InspectionUnit* unit = theInspectionUnit();
    return unit != nullptr ? unit->GetReadyQueue() : nullptr;
}

} // namespace

void ReadyQueueForEngine::Pause()
{
    if (ReadyQueue* queue = UnitQueue())
        queue->Pause();
}

void ReadyQueueForEngine::Resume()
{
    // Acts on the queue the unit has now, which is looked up separately from the one paused
    // earlier.
    if (ReadyQueue* queue = UnitQueue())
        queue->Resume();
}
