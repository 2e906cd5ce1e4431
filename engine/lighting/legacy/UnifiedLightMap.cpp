/*
 * Holds the light map tables and turns an application and sub-mode into ring mask, segment mask
 * and level. The colour and mono tables store index ranges into the shared light_mode_entries, so
 * a lookup picks the table, checks the range, then reads one line. Until the tables are filled,
 * lookups answer -1.
 */
#include "engine/lighting/legacy/UnifiedLightMap.h"

#include "engine/frame/legacy/OlderLog.h"

#include <algorithm>
#include <iterator>

ApplicationEntry colour_application_table[kUnifiedApplications];
ApplicationEntry mono_application_table[kUnifiedApplications];
LightModeEntry light_mode_entries[kUnifiedLightLines];
int unified_light_map_loaded = 0;

void reset_unified_light_map()
{
    std::fill(std::begin(colour_application_table), std::end(colour_application_table),
              ApplicationEntry{});
    std::fill(std::begin(mono_application_table), std::end(mono_application_table),
              ApplicationEntry{});
    // Empty here means zero masks but a level of 1.0, the default of LightModeEntry.
    std::fill(std::begin(light_mode_entries), std::end(light_mode_entries), LightModeEntry{});
    unified_light_map_loaded = 0;
}

int find_light_mode_entry(int application, int subMode, int colour, int* ringMask, int* segmentMask,
                          double* level)
{
    if (application < 0 || application >= kUnifiedApplications)
    {
        log_printf("find_light_mode_entry: no application %d", application);
        return -1;
    }
    const ApplicationEntry& entry =
        colour ? colour_application_table[application] : mono_application_table[application];
    if (entry.first == 0 && entry.end == 0)
        return -1;
    // A sub-mode at or beyond the application's end would reach a
    // neighbouring application's line: refused.
    const int index = entry.first + subMode;
    if (subMode < 0 || index >= entry.end || index < 0 || index >= kUnifiedLightLines)
    {
        log_printf("find_light_mode_entry: App= %d has no Sub Mode %d", application, subMode);
        return -1;
    }
    const LightModeEntry& line = light_mode_entries[index];
    if (ringMask)
        *ringMask = line.ringMask;
    if (segmentMask)
        *segmentMask = line.segmentMask;
    if (level)
        *level = static_cast<double>(line.level);
    return line.ringMask;
}
