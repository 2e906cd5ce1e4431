#pragma once
// What the engine's libraries ask of "the inspection unit", answered by the
// engine's one unit (theInspectionUnit()) while it exists: whether it is
// active, its camera-view settings, its board's name and current panel.
// Without a unit each answers as the seam's default does.

#include "engine/acquisition/links/AcquisitionLinks.h"
#include "engine/frame/links/InspectionUnitLink.h"
#include "engine/image/links/ErrorImageServices.h"
#include "engine/machineio/links/ReadyQueueLink.h"

class InspectionUnitForEngine : public InspectionUnitLink, public InspectionBoardLink
{
public:
    bool IsInspectionUnitActive() const override;
    std::optional<CameraViewSettings> CameraView() const override;
    std::optional<std::string> BoardName() override;
    std::optional<std::string> CurrentPanel() override;
};

// The error images' board name: the unit's loaded board, empty without one.
class ErrorImageBoardForEngine : public ErrorImageServices
{
public:
    std::string BoardName() override;
};

// The U500 scan's pause and resume of the unit's ready queue; nothing
// without a unit or before its queue exists.
class ReadyQueueForEngine : public ReadyQueueLink
{
public:
    void Pause() override;
    void Resume() override;
};
