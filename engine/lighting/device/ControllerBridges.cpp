/*
 * Looks the controller up anew on every call and forwards to it when there is one, so callers hold
 * no pointer and need no null check of their own.
 */
#include "engine/lighting/device/ControllerBridges.h"

#include "engine/frame/startup/ProcessObjects.h"
#include "engine/lighting/device/LightingControllerIO.h"

#include <cstdio>

int lcio_get_controller_type(char* buffer, std::size_t room)
{
    LightingController_IO* controller = TheLightingControllerIO();
    if (!controller)
        return 0;
    // A null or zero-sized buffer is accepted, so a caller can ask merely whether a controller
    // exists.
    if (buffer && room > 0)
        std::snprintf(buffer, room, "%s", controller->GetLightingControllerType().c_str());
    return 1;
}

void lcio_create_ring_string_and_send(int ringMask, int segmentMask, int third)
{
    if (LightingController_IO* controller = TheLightingControllerIO())
        controller->CreateRingStringAndSendToLightingController(ringMask, segmentMask, third);
}

void lcio_initialise_sub_mode_info()
{
    if (LightingController_IO* controller = TheLightingControllerIO())
        controller->InitialiseSubModeInfoFromUnifiedLightMap();
}
