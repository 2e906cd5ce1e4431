#pragma once
// What the engine's libraries ask of "the inspection unit", answered by the
// engine's one unit (theInspectionUnit()) while it exists: whether it is
// active, its camera-view settings, its board's name and current panel.
// Without a unit each answers as the seam's default does.

#include "engine/acquisition/links/AcquisitionLinks.h"
#include "engine/frame/links/InspectionUnitLink.h"
#include "engine/machineio/links/ReadyQueueLink.h"
#include "engine/results/links/ResultsUnitLink.h"

class InspectionUnitForEngine : public InspectionUnitLink, public InspectionBoardLink
{
public:
    bool IsInspectionUnitActive() const override;
    bool BoardInspectionRunning() const override;
    std::optional<CameraViewSettings> CameraView() const override;
    std::optional<std::string> BoardName() override;
    std::optional<std::string> CurrentPanel() override;
};

// What the older results module asks of the unit: its developer copy and
// defect priority, the board drawn with its errors, and the older code's own
// reading of a placement file (OlderCodeBoardLoad.h).
class ResultsUnitForEngine : public ResultsUnitLink
{
public:
    bool DeveloperCopyActive() override;
    bool DefectPriorityApplied() override;
    bool DrawBoardWithErrors() override;
    std::shared_ptr<const BoardInfo> LoadBoardDescription(const std::string& cadPath) override;
    // The selected vendor's reference file, or the manager's text for none.
    std::string ReferencePlaneFileName() override;
};

// The U500 scan's pause and resume of the unit's ready queue; nothing
// without a unit or before its queue exists.
class ReadyQueueForEngine : public ReadyQueueLink
{
public:
    void Pause() override;
    void Resume() override;
};
