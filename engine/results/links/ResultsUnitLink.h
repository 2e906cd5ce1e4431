#pragma once
// What the older results module asks of the inspection unit and the
// reference planes: the developer copy of each report, the defect-priority
// error text, the board drawn with its errors, and the reference-plane mode
// with its report offsets, and the older code's own reading of a placement
// file. The engine program answers what the unit has; until then each answer
// is the feature off (logged once).

#include "engine/frame/links/LinkSlot.h"

#include <memory>
#include <string>

class BoardInfo;

struct ResultsUnitLink
{
    virtual ~ResultsUnitLink() = default;
    // The unit's developer parameters are active: each report gets a
    // developer copy.
    virtual bool DeveloperCopyActive();
    // The unit applies defect priority: the report prints text 3.
    virtual bool DefectPriorityApplied();
    // Draws the board with its errors; false when nothing was drawn.
    virtual bool DrawBoardWithErrors();
    // The reference-plane mode: no main report, offsets to the planes.
    virtual bool ReferencePlaneMode();
    virtual std::string ReferencePlaneFileName();
    // A new board description of the placement file cadPath + ".plx" (a
    // rooted path without extension), apart from the unit's own board; none
    // when it does not load.
    virtual std::shared_ptr<const BoardInfo> LoadBoardDescription(const std::string& cadPath);
    // Hands a location's integers 34 and 35 to the planes' report offsets.
    virtual void ReportOffset(const std::string& name, const std::string& type, int first,
                              int second);
};

ResultsUnitLink& results_unit_link();
LinkInstallation<ResultsUnitLink> install_results_unit_link(ResultsUnitLink& link);
