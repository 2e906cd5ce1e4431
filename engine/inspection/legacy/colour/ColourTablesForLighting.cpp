#include "engine/inspection/legacy/colour/ColourTablesForLighting.h"

#include "engine/inspection/legacy/colour/ColourLuts.h"

std::optional<int> ColourTablesForLighting::ClearColourLuts()
{
    return clear_colour_luts();
}

std::optional<int> ColourTablesForLighting::SaveColourPresenceTables(int mode)
{
    return save_colour_presence_tables(mode);
}
