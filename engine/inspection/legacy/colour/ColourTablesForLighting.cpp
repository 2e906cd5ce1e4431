/*
 * Forwards the lighting module's colour requests to the free functions of the colour inspection.
 * The overrides hold no state, so the tables, planes and application lines live behind those
 * functions, along with any locking and order of calls they need. Results are handed on as they
 * come: a failed save of the presence tables arrives as a filled optional holding -1, not as an
 * empty one.
 */
#include "engine/inspection/legacy/colour/ColourTablesForLighting.h"

#include "engine/inspection/legacy/colour/Colour3dLuts.h"
#include "engine/inspection/legacy/colour/ColourLuts.h"
#include "engine/inspection/legacy/colour/ColourRedisplay.h"
#include "engine/inspection/legacy/images/ColourPlanes.h"
#include "engine/inspection/legacy/lineside/ApplicationLines.h"

std::optional<int> ColourTablesForLighting::ClearColourLuts()
{
    return clear_colour_luts();
}

std::optional<int> ColourTablesForLighting::SaveColourPresenceTables(int mode)
{
    return save_colour_presence_tables(mode);
}

std::optional<int> ColourTablesForLighting::ZeroColour3dLuts()
{
    return zero_colour_3d_luts();
}

std::optional<int> ColourTablesForLighting::ResetColour3dLuts()
{
    return reset_colour_3d_luts();
}

std::optional<int> ColourTablesForLighting::RedisplaySavedImage(int type)
{
    return redisplay_saved_image(type);
}

std::optional<int> ColourTablesForLighting::SaveColour3dLuts(int which)
{
    return save_colour_3d_luts(which);
}

std::optional<int> ColourTablesForLighting::LoadApplicationLines(const std::string& path)
{
    return load_application_lines(path);
}

std::optional<int>
ColourTablesForLighting::CopyApplicationEntries(int application, UnifiedApplicationEntries& entries)
{
    return get_application_lines(application, entries);
}

std::optional<int> ColourTablesForLighting::SelectColourPlane(int plane)
{
    select_colour_plane(plane);
    // The plane switch yields no result here, so 0 says only that the call was made.
    return 0;
}

std::optional<int> ColourTablesForLighting::RestoreGreyPlane()
{
    restore_grey_plane();
    return 0;
}
