#pragma once
// The board scan's correlation as the older start-up and the fiducial
// location use it: the search parameters loaded at start and saved at exit,
// the snaps of a view, and the camera's fiducial search over the current
// image.

#include "engine/frame/links/OlderStartupLinks.h"
#include "engine/inspection/links/FiducialSearchLink.h"

class InspectionStartupForFrame final : public OlderInspectionStartup
{
public:
    int LoadCorrSearchParms() override;
    int SaveCorrSearchParms() override;
    std::optional<int> SnapsPerView() override;
};

class CorrelationForFiducials final : public FiducialSearchLink
{
public:
    std::optional<int> InitCorrelation() override;
    std::optional<int> BuildTemplate() override;
    std::optional<int> Search(int x1, int y1, int x2, int y2, int* cx, int* cy) override;
    std::optional<int> SnapEndAndMove(int n, int move) override;
    // The colour view acquisition lit as application 0, the application in
    // use restored after.
    std::optional<int> AcquireColourFiducialImage() override;
};
