/*
 * Connects the ring-light switching to the unified light map: it looks up sub-mode 0 of the
 * current application and sends its masks to the controller.
 */
#include "engine/lighting/wiring/RingLightingForOpto22.h"

#include "engine/image/links/OlderImageLinks.h"
#include "engine/lighting/device/ControllerBridges.h"
#include "engine/lighting/legacy/LightModes.h"
#include "engine/lighting/legacy/UnifiedLightMap.h"

namespace kyv::lighting
{

bool RingLightingForOpto22::NewLightingModes()
{
    return unified_light_map_loaded != 0;
}

bool RingLightingForOpto22::SendCurrentApplicationRing(int& application, int& subMode, int& colour)
{
    // The three outputs are filled before the lookup, so the caller has them even when false is
    // returned and nothing was sent.
    application = get_current_application();
    subMode = 0;
    colour = older_image_services().ColourInspection() ? 1 : 0;
    int ringMask = 0;
    int segmentMask = 0;
    if (find_light_mode_entry(application, subMode, colour, &ringMask, &segmentMask, nullptr) < 0)
        return false;
    lcio_create_ring_string_and_send(ringMask, segmentMask, colour);
    return true;
}

void RingLightingForOpto22::SetCurrentLightModeNumber(int mode)
{
    set_current_light_mode_number(mode);
}

} // namespace kyv::lighting
