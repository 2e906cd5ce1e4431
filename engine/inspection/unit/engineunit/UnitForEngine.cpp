/*
 * Answers other libraries' questions about the inspection unit by finding the current unit at each
 * call and passing the question on. No pointer is kept between calls, so these objects may be made
 * before the unit and outlive it. The developer setting, the reference file name and the board
 * description are obtained without the unit.
 */
#include "engine/inspection/unit/engineunit/UnitForEngine.h"

#include "engine/acquisition/queue/ReadyQueue.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/inspection/unit/InspectionUnit.h"
#include "engine/inspection/unit/engineunit/OlderCodeBoardLoad.h"
#include "engine/paste/refplanes/RefPlaneManager.h"

bool InspectionUnitForEngine::IsInspectionUnitActive() const
{
    InspectionUnit* unit = theInspectionUnit();
    return unit != nullptr && unit->IsInspectionUnitActive();
}

bool InspectionUnitForEngine::BoardInspectionRunning() const
{
    InspectionUnit* unit = theInspectionUnit();
    return unit != nullptr && unit->GetInspectionStatus();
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

bool ResultsUnitForEngine::DeveloperCopyActive()
{
    // Any nonzero value counts as active.
    return theExtraDeveloperParms.load() != 0;
}

bool ResultsUnitForEngine::DefectPriorityApplied()
{
    const InspectionUnit* unit = theInspectionUnit();
    return unit != nullptr && unit->GetApplyDefectPriority();
}

bool ResultsUnitForEngine::DrawBoardWithErrors()
{
    InspectionUnit* unit = theInspectionUnit();
    // Evaluated left to right, so the overlay is drawn only on an initialised unit. False can mean
    // no unit, one not yet initialised, or the overlay call's own answer.
    return unit != nullptr && unit->IsInitialised() &&
           unit->DrawPlanOverlay(1, 0, "RefDes", 0, false, false, 1.0);
}

std::string ResultsUnitForEngine::ReferencePlaneFileName()
{
    const CGlobalInfo* info = TheGlobalInfo();
    // No information object and no manager both lead to kNoRefFile, so the caller gets a text in
    // either case.
    const RefPlaneManager* planes = info != nullptr ? info->GetRefPlaneManager() : nullptr;
    return planes != nullptr ? planes->GetRefFileName(planes->GetVendor())
                             : RefPlaneManager::kNoRefFile;
}

std::shared_ptr<const BoardInfo>
ResultsUnitForEngine::LoadBoardDescription(const std::string& cadPath)
{
    return LoadOlderCodeBoardDescription(cadPath);
}

namespace
{

// Looked up at each call, so Pause and Resume act on whichever queue the unit has at that moment.
// Null stands for no unit as well as for a unit without a queue.
ReadyQueue* UnitQueue()
{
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
    if (ReadyQueue* queue = UnitQueue())
        queue->Resume();
}
