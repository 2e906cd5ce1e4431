/*
 * Turns an application and sub-mode into lights. With the unified light map loaded, set_light_mode
 * looks up ring and segment masks and sends them to the controller; otherwise it takes a mask from
 * light_mode_table, and set_current_light_mode switches it and waits. The globals here are the
 * shared state of the older lighting code: load_light_map fills the table, application and light
 * type, and other code reaches them through pointers. current_light_mode remembers the last mask
 * so that an unchanged one is not switched again.
 */
#include "engine/lighting/legacy/LightModes.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/log/Log.h"
#include "engine/image/links/OlderImageLinks.h"
#include "engine/lighting/device/ControllerBridges.h"
#include "engine/lighting/legacy/UnifiedLightMap.h"
#include "engine/lighting/links/InspectionRunLightingLink.h"
#include "engine/machineio/links/Opto22Link.h"
#include "platform/lightline/SnapLight.h"
#include "platform/time/Clock.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace
{

// The start table, used until a light map overwrites rows of it. Application mode 3 with light
// type 1 reads row 3, column 1, which is 3; light type 2 gives 12.
constexpr LightModeTable kBuiltInTable = {{
    {128, 64, 124, 0}, {64, 64, 112, 0}, {64, 76, 127, 0}, {128, 3, 12, 0},  {64, 76, 124, 0},
    {64, 64, 124, 0},  {128, 3, 12, 0},  {64, 64, 124, 0}, {64, 64, 124, 0}, {128, 64, 112, 0},
    {128, 3, 12, 0},   {128, 76, 12, 0}, {128, 64, 63, 0}, {128, 3, 12, 0},  {128, 76, 12, 0},
    {128, 3, 12, 0},   {128, 64, 12, 0}, {128, 76, 12, 0}, {128, 3, 12, 0},  {128, 64, 12, 0},
    {128, 76, 12, 0},  {128, 76, 12, 0}, {128, 76, 12, 0}, {128, 76, 12, 0},
}};

constexpr const char* kInspection = "inspection";
// The seven heads of a light mode, bits 0 to 6 (bit 7 is the older laser).
constexpr int kHeadMask = 0x7F;

int OlderColourSwitch()
{
    return older_image_services().ColourInspection() ? 1 : 0;
}

} // namespace

int current_application = kApplicationGeneral;
int lighting_type = 0;
int application_sub_mode = 0;
int sub_mode_step = 0;
AppModeSelection app_mode_selection;
// Differs from every built-in mask, so the first set_light_mode through the built-in table always
// switches.
int current_light_mode = -1;
int use_unified_primary_lighting = 1;
char light_map_path[kLightMapPathRoom] = "data/light_map.txt";
LightModeTable light_mode_table = kBuiltInTable;
const char* const light_mode_names[kApplicationModes] = {
    "Fiducials",    "Fids+leds",     "Fids Extra",   "Components",  "Comp+Leds",    "CompsExtra",
    "S_PasteLow",   "S_PasteHigh",   "S_pasteExtra", "SolderJoint", "SolderBridge", "SolderOther",
    "PostWaveJoi",  "PostWaveBri",   "PostWaveExt",  "CompsinGlue", "CompGlueHi",   "CompGlueExt",
    "HolesBacklit", "HolesFrontLit", "HolesExtra",   "FluxUVLit",   "FluxUVLit1",   "FluxUVLit2",
};

int get_leds_delay()
{
    // The value lives in the older configuration, not in a variable here, so a change made there
    // takes effect at the next switch.
    return older_config().ledsDelayMs;
}

void set_leds_delay(int milliseconds)
{
    older_config().ledsDelayMs = milliseconds;
}

void reset_light_modes()
{
    // The settle time is not among the values put back, because it belongs to the configuration.
    current_application = kApplicationGeneral;
    lighting_type = 0;
    application_sub_mode = 0;
    sub_mode_step = 0;
    app_mode_selection = AppModeSelection{};
    current_light_mode = -1;
    use_unified_primary_lighting = 1;
    std::strcpy(light_map_path, "data/light_map.txt");
    light_mode_table = kBuiltInTable;
    // The light line keeps its own record of the light, which has to go together with
    // current_light_mode.
    kyv::lightline::ForgetLight();
}

int get_application_mode()
{
    return current_application;
}

int get_current_application()
{
    return current_application;
}

void set_current_application(int n)
{
    // Anything else is ignored without a log line, so the former application stays.
    if (n >= 0 && n < 22)
        current_application = n;
}

const char* get_application_name()
{
    // Only the exact multiples of 3 match; a value such as 7, which set_current_application
    // accepts, gives "".
    switch (current_application)
    {
    case 3:
        return "Pre";
    case 6:
        return "Paste";
    case 9:
        return "Post";
    case 12:
        return "Wave";
    case 15:
        return "Glue";
    case 18:
        return "Hole";
    case 21:
        return "Flux";
    default:
        return "";
    }
}

int application_light_group()
{
    switch (current_application)
    {
    case 6:
    case 15:
        return 1;
    case 9:
    case 12:
        return 2;
    case 18:
        return 3;
    case 21:
        return 4;
    // Takes applications 0 and 3 and also any value that is not a listed multiple of 3.
    default:
        return 0;
    }
}

int is_light_type_one()
{
    return lighting_type == 1 ? 1 : 0;
}

int is_light_type_two()
{
    return lighting_type == 2 ? 1 : 0;
}

const char* light_mode_name(int applicationMode)
{
    if (applicationMode < 0 || applicationMode >= kApplicationModes)
        return "";
    return light_mode_names[applicationMode];
}

const char* light_type_name(int lightType)
{
    static const char* const kNames[kLightTypes] = {"KT-4", "QM-6", "ZO-V"};
    return lightType >= 0 && lightType < kLightTypes ? kNames[lightType] : "";
}

int set_light_mode(int application, int subMode)
{
    // The row index: application 3 with sub-mode 1 is row 4, and light type 1 there gives mask 76
    // in the built-in table.
    const int appMode = application + subMode;
    if (unified_light_map_loaded)
    {
        // Stored before the lookup, so the attempted mode stands even when the call ends with -1.
        app_mode_selection.current_app_mode = appMode;
        const int colour = OlderColourSwitch();
        int ringMask = 0;
        int segmentMask = 0;
        // A negative result means no entry. The level is not needed here, so null is passed for
        // it.
        if (find_light_mode_entry(application, subMode, colour, &ringMask, &segmentMask, nullptr) <
            0)
        {
            log_printf(
                "New Lighting Mode Error: No Data found for App= %d  Sub Mode = %d DoCol= %d",
                application, subMode, colour);
            return -1;
        }
        lcio_create_ring_string_and_send(ringMask, segmentMask, colour);
        kyv::lightline::RecordLightSubMode(subMode);
        // current_light_mode is left alone on this path, and no settle time is waited here.
        return 0;
    }

    // Logged before the selection is updated, so the line shows the new application mode beside
    // the previous selection.
    LogMessage("set_lighting_mode", kInspection, LOG_LEVEL_GENERAL, LOG_NEITHER,
               "app_mode = %d, current_app_mode = %d, current_light_type = %d, lighting_type = %d",
               appMode, app_mode_selection.current_app_mode, app_mode_selection.current_light_type,
               lighting_type);
    // The table has no row or column for these: nothing is switched.
    if (appMode < 0 || appMode >= kApplicationModes || lighting_type < 0 ||
        lighting_type >= kLightTypes)
    {
        log_printf("set light mode: no light mode for AM= %d LT= %d", appMode, lighting_type);
        LogMessage("set_lighting_mode", kInspection, LOG_LEVEL_GENERAL, LOG_NEITHER,
                   "returning -1");
        return -1;
    }
    // Safe to index only after the range check above, since the light map's "m" line stores its
    // number unchecked.
    const int mode = light_mode_table[appMode][lighting_type];
    // The selection and the sub-mode are recorded even when the mask turns out to be on already,
    // because two application modes can share one mask.
    app_mode_selection.current_app_mode = appMode;
    app_mode_selection.current_light_type = lighting_type;
    log_printf("set light mode = %2d: AM= %d LT= %d", mode, appMode, lighting_type);
    LogMessage("set_lighting_mode", kInspection, LOG_LEVEL_GENERAL, LOG_NEITHER, "light_mode = %d",
               mode);
    timestamp_event("set_light_mode to %d", mode);
    kyv::lightline::RecordLightSubMode(subMode);
    if (mode != current_light_mode)
    {
        // Has to be set before the call, which takes its mask from this variable and not from a
        // parameter.
        current_light_mode = mode;
        set_current_light_mode();
        LogMessage("set_lighting_mode", kInspection, LOG_LEVEL_GENERAL, LOG_NEITHER, "returning 1");
        return 1;
    }
    LogMessage("set_lighting_mode", kInspection, LOG_LEVEL_GENERAL, LOG_NEITHER, "returning 0");
    return 0;
}

void set_current_light_mode()
{
    // Worked masks for the controller call below: 76 keeps bits 2, 3 and 6 and is sent as those
    // rings, while 128 has only bit 7 and becomes ring mask 0.
    const int delay = get_leds_delay();
    LogMessage("set_current_light_mode", kInspection, LOG_LEVEL_GENERAL, LOG_NEITHER,
               "current_light_mode = %d, leds_delay = %d", current_light_mode, delay);
    set_lights(current_light_mode);
    // With the controller's light map the OPTO22 code only records the mode:
    // the controller lights the heads, so it is sent them as whole rings
    // (head n is ring n), as the older ring switching sends a primary mode.
    if (unified_light_map_loaded)
        lcio_create_ring_string_and_send(current_light_mode & kHeadMask, 0, OlderColourSwitch());
    log_printf("Setting %2d: delay= %d", current_light_mode, delay);
    // Blocks the calling thread, so that what follows sees settled light; zero or less skips the
    // wait.
    if (delay > 0)
        kyv::timing::SleepFor(std::chrono::milliseconds(delay));
}

int get_current_light_mode_number()
{
    return current_light_mode;
}

void set_current_light_mode_number(int mask)
{
    // Stores the number and switches nothing. A later set_light_mode through the table that
    // arrives at the same mask takes it as already on.
    current_light_mode = mask;
}

int select_light_plane(int on)
{
    InspectionRunLightingLink& link = inspection_run_lighting_link();
    // Light type 2 asks for plane 1, every other type for plane 0.
    const std::optional<int> done =
        on != 0 ? link.SelectColourPlane(lighting_type == 2 ? 1 : 0) : link.RestoreGreyPlane();
    if (!done)
        log_printf("select_light_plane: colour planes not available");
    // The request comes back unchanged even when the link is missing; only the log tells of that.
    return on;
}
