#include "engine/inspection/legacy/views/ViewRoadForEngine.h"

#include "engine/inspection/legacy/views/ViewLighting.h"

void ViewRoadForEngine::SetAllViewsLightingRequirements()
{
    set_all_views_lighting_requirements();
}

void ViewRoadForEngine::ClearSecondaryApplication()
{
    clear_secondary_application();
}
