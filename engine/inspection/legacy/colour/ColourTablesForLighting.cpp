#include "engine/inspection/legacy/colour/ColourTablesForLighting.h"

#include "engine/inspection/legacy/colour/ColourLuts.h"
#include "engine/inspection/legacy/lineside/ApplicationLines.h"

std::optional<int> ColourTablesForLighting::ClearColourLuts()
{
    return clear_colour_luts();
}

std::optional<int> ColourTablesForLighting::SaveColourPresenceTables(int mode)
{
    return save_colour_presence_tables(mode);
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
