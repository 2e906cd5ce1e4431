#pragma once
// The engine's object of the older view road: the view lighting answers the
// scan's lighting calls. The rest of the road (view processing, views table,
// image saving) is not built, so the road stays unavailable and the scan
// refuses the older view path.

#include "engine/inspection/legacy/board/links/ViewRoadLink.h"

class ViewRoadForEngine : public ViewRoadLink
{
public:
    void SetAllViewsLightingRequirements() override;
    void ClearSecondaryApplication() override;
};
