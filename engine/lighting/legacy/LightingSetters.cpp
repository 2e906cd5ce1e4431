/*
 * Turns a named request into an application and a sub-mode and hands both to set_light_mode, whose
 * result goes back to the caller. The plain primary, secondary and tertiary setters first ask the
 * frame store whether it handles the lights; their quick forms skip that question and run with the
 * LED delay at zero. The globals carry state between calls: current_application picks the
 * application, application_sub_mode holds a remembered sub-mode, and sub_mode_step is a separate
 * counter used by step_lighting_sub_mode.
 */
#include "engine/lighting/legacy/LightingSetters.h"

#include "engine/board/legacy/library/TypeNameFile.h"
#include "engine/board/links/InspectionRunLink.h"
#include "engine/frame/log/Log.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/display/ScreenText.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"
#include "engine/image/links/OlderImageLinks.h"
#include "engine/lighting/legacy/LightModes.h"
#include "engine/lighting/links/OlderLightingNeighbours.h"
#include "engine/machineio/links/Opto22Link.h"
#include "platform/time/Clock.h"

#include <chrono>

namespace
{

constexpr const char* kInspection = "inspection";

// The frame-store check: true when the older code switches the lights.
bool OlderCodeSwitchesLights(const char* setter)
{
    // Any value but 0, negative ones included, makes the caller leave the lights alone.
    const int handled = ip_frame_store_handles_lighting();
    LogMessage(setter, kInspection, LOG_LEVEL_GENERAL, LOG_NEITHER, "v = %d", handled);
    return handled == 0;
}

// Runs `apply` without the settle time.
template <class Apply> int Quickly(const char* setter, bool logDelay, Apply apply)
{
    const int saved = get_leds_delay();
    if (logDelay)
        LogMessage(setter, kInspection, LOG_LEVEL_GENERAL, LOG_NEITHER, "leds_delay = %d", saved);
    // The delay is a shared setting, so it is zero only while apply runs and then gets its saved
    // value back.
    set_leds_delay(0);
    const int result = apply();
    set_leds_delay(saved);
    return result;
}

int SubModeLighting(int subMode)
{
    // Stored as well as lit, so a later apply_application_sub_mode or next_application_sub_mode
    // starts from this choice.
    application_sub_mode = subMode;
    return set_light_mode(current_application, subMode);
}

int FourthLighting(const char* setter)
{
    application_sub_mode = 3;
    const int colour = older_image_services().ColourInspection() ? 1 : 0;
    LogMessage(setter, kInspection, LOG_LEVEL_GENERAL, LOG_NEITHER, "do_colour = %d", colour);
    // The remembered sub-mode is 3, but the paste application is lit with sub-mode 0 for colour
    // and 1 for mono, whatever current_application holds.
    return set_light_mode(kApplicationPaste, colour ? 0 : 1);
}

} // namespace

int set_primary_application_lighting()
{
    if (!OlderCodeSwitchesLights("set_primary_application_lighting"))
        return 0;
    return SubModeLighting(0);
}

int quick_set_primary_application_lighting()
{
    return Quickly("quick_set_primary_application_lighting", true,
                   [] { return SubModeLighting(0); });
}

int set_secondary_application_lighting()
{
    if (!OlderCodeSwitchesLights("set_secondary_application_lighting"))
        return 0;
    return SubModeLighting(1);
}

int quick_set_secondary_application_lighting()
{
    return Quickly("quick_set_secondary_application_lighting", false,
                   [] { return SubModeLighting(1); });
}

int set_tertiary_application_lighting()
{
    if (!OlderCodeSwitchesLights("set_tertiary_application_lighting"))
        return 0;
    return SubModeLighting(2);
}

int quick_set_tertiary_application_lighting()
{
    return Quickly("quick_set_tertiary_application_lighting", true,
                   [] { return SubModeLighting(2); });
}

int set_fourth_application_lighting()
{
    return FourthLighting("set_fourth_application_lighting");
}

int quick_set_fourth_application_lighting()
{
    return Quickly("quick_set_fourth_application_lighting", true,
                   [] { return FourthLighting("quick_set_fourth_application_lighting"); });
}

int set_paste_mono_lighting()
{
    application_sub_mode = 3;
    return set_light_mode(kApplicationPaste, 1);
}

int set_application_sub_mode_lighting(int subMode)
{
    // Leaves application_sub_mode as it was, so apply_application_sub_mode afterwards brings back
    // the remembered sub-mode and not this one.
    return set_light_mode(current_application, subMode);
}

int set_fiducial_lighting_on()
{
    if (ip_frame_store_handles_lighting() != 0)
        return 0;
    return set_light_mode(kApplicationFiducials, 1);
}

int set_fiducial_lighting_off()
{
    if (ip_frame_store_handles_lighting() != 0)
        return 0;
    return set_light_mode(kApplicationFiducials, 0);
}

int set_fiducial_lighting_as_needed()
{
    const std::optional<bool> bright = older_lighting_neighbours().FiducialNeedsAlternativeLeds();
    if (!bright)
    {
        LogMessage("set_fiducial_lighting_as_needed", kInspection, LOG_LEVEL_GENERAL, LOG_NEITHER,
                   "%s", "the fiducial types are not available: fiducial lighting off");
        return set_fiducial_lighting_off();
    }
    LogMessage("set_fiducial_lighting_as_needed", kInspection, LOG_LEVEL_GENERAL, LOG_NEITHER,
               "bright = %d", *bright ? 1 : 0);
    return *bright ? set_fiducial_lighting_on() : set_fiducial_lighting_off();
}

int next_application_sub_mode()
{
    // Cycles 0, 1, 2, 0; the 3 left by the fourth or paste mono setter gives (3 + 1) % 3 = 1.
    application_sub_mode = (application_sub_mode + 1) % 3;
    return set_light_mode(current_application, application_sub_mode);
}

int apply_application_sub_mode()
{
    return set_light_mode(current_application, application_sub_mode);
}

void next_application()
{
    current_application += 3;
    // The type-name file depends on the application: read it anew when
    // next needed.
    clear_help_text_count();
    inspection_run_link().RequestRedoLighting();
    // From 12 the step gives 15, which is above 14, so the cycle starts again at
    // kApplicationGeneral.
    if (current_application > 14)
        current_application = kApplicationGeneral;
}

void step_lighting_sub_mode()
{
    // The old counter value is lit, then the counter moves on. Wave goes through 0, 1, 2: after
    // lighting 2 the counter is 3, above the limit 2, and returns to 0. Other applications
    // alternate between 0 and 1.
    const int subMode = sub_mode_step++;
    set_light_mode(current_application, subMode);
    if (sub_mode_step > (current_application == kApplicationWave ? 2 : 1))
        sub_mode_step = 0;

    // The wait comes before the snap to give the new light time to come on.
    kyv::timing::SleepFor(std::chrono::milliseconds(20));
    ip_snap_update(2);
    display_set_colour(4);
    dsp_str("", 2, YS / 2);
    dsp_str(get_lights_on_text().c_str(), 2, YS / 2 + 16);
    refresh_screen();
}
