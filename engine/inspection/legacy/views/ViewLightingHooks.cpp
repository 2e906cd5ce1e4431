/*
 * Binds each lighting step of the view acquisition to its older lighting setter, full and quick,
 * and its wait to the view road's host-aware sleep; ViewLightingState takes this set as its
 * default hooks.
 */
#include "engine/inspection/legacy/views/ViewLightingState.h"

#include "engine/inspection/legacy/board/links/ViewRoadLink.h"
#include "engine/lighting/legacy/LightingSetters.h"

ViewLightingHooks engine_view_lighting_hooks()
{
    ViewLightingHooks hooks;
    hooks.primary = set_primary_application_lighting;
    hooks.quickPrimary = quick_set_primary_application_lighting;
    hooks.secondary = set_secondary_application_lighting;
    hooks.quickSecondary = quick_set_secondary_application_lighting;
    hooks.tertiary = set_tertiary_application_lighting;
    hooks.quickTertiary = quick_set_tertiary_application_lighting;
    hooks.fourth = set_fourth_application_lighting;
    hooks.quickFourth = quick_set_fourth_application_lighting;
    hooks.pasteMono = set_paste_mono_lighting;
    // The waits of the scan are the host-aware ones.
    hooks.sleepMs = [](int milliseconds)
    {
        // A zero or negative wait returns at once; the 1000LL makes the microsecond product
        // 64-bit, so a long wait cannot overflow int.
        if (milliseconds > 0)
            view_road_link().SleepMicroseconds(1000LL * milliseconds);
    };
    return hooks;
}
