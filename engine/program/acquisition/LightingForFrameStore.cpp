/*
 * Turns the frame stores' lighting and display requests into calls on the older lighting code and
 * the colour display.
 */
#include "engine/program/acquisition/LightingForFrameStore.h"

#include "engine/image/display/DisplayApi.h"

#include "engine/lighting/legacy/LightModes.h"
#include "engine/lighting/legacy/LightingSetters.h"
#include "engine/machineio/links/Opto22Link.h"

int LightingForFrameStore::CurrentLightModeMask()
{
    // The mode number is handed out unchanged as the mask.
    return get_current_light_mode_number();
}

void LightingForFrameStore::SetRingLights(int mask)
{
    set_ring_lights(mask);
}

void LightingForFrameStore::SetApplicationLighting(int subMode)
{
    // Sub-mode 0 selects the primary lighting, 1 the secondary and 2 the tertiary; another value
    // makes no call here.
    switch (subMode)
    {
    case 0:
        set_primary_application_lighting();
        break;
    case 1:
        set_secondary_application_lighting();
        break;
    case 2:
        set_tertiary_application_lighting();
        break;
    default:
        break; // the frame stores ask for sub-modes 0 to 2 only
    }
}

void LightingForFrameStore::ShowColourImage(unsigned char* first, unsigned char* second,
                                            unsigned char* third, int width, int height)
{
    // The planes go on in the order received, so a caller that swaps two of them swaps them for
    // the display too.
    display_show_colour_planes(first, second, third, width, height);
}
