/*
 * Fills the one interface record with the older lighting functions, the addresses of their globals
 * and small adapters. An adapter fetches its link at the time of the call, asks it for the work
 * and lets Answer turn a missing owner into -1. That lookup on each call means that nothing about
 * a link is stored in the record, so the record can be handed out before the links have their
 * owners. Functions that already have the right signature, such as load_light_map and
 * set_light_mode, stand in the record directly.
 */
#include "engine/lighting/legacy/LightingModuleInterface.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/lighting/legacy/LightMap.h"
#include "engine/lighting/legacy/LightingSetters.h"
#include "engine/lighting/legacy/UnifiedLightMap.h"
#include "engine/lighting/links/IntensityCalibrationLink.h"
#include "engine/lighting/links/OlderLightingNeighbours.h"
#include "engine/machineio/links/Opto22Link.h"

#include <optional>

namespace
{

// The answer of a member whose owner is elsewhere; -1, logged, while the
// owner is not there.
int Answer(const char* member, std::optional<int> answer)
{
    // An empty optional means that nobody did the work. A -1 that the owner itself returns passes
    // through below without this log line, so only the log tells the two apart.
    if (!answer)
    {
        log_printf("%s: not available", member);
        return -1;
    }
    return *answer;
}

IntensityCalibrationLink& Intensity()
{
    // Fetched anew by each adapter; keeping the reference elsewhere would tie callers to one link
    // object.
    return intensity_calibration_link();
}

InspectionRunLightingLink& InspectionRun()
{
    return inspection_run_lighting_link();
}

int AppendGreyMap()
{
    return Answer("append_grey_map_with_comment", Intensity().AppendGreyMapWithComment());
}
int GreyCardFlatness()
{
    return Answer("grey_card_flatness", Intensity().GreyCardFlatness());
}
int ContrastGrid()
{
    return Answer("contrast_grid_measure", Intensity().ContrastGridMeasure());
}
int RegionalHistograms()
{
    return Answer("regional_histograms", Intensity().RegionalHistograms());
}
int ApertureMean()
{
    return Answer("measure_aperture_mean", Intensity().MeasureApertureMean());
}
int LightRings(int askOperator)
{
    return Answer("measure_light_rings", Intensity().MeasureLightRings(askOperator));
}
int ToggleRing(int ring)
{
    return Answer("toggle_light_ring", Intensity().ToggleLightRing(ring));
}
int CellMeans(int columns, int rows, int* out, int* table, int draw)
{
    // The pointers out and table go to the owner unchecked; columns, rows and the room behind them
    // must agree on the caller's side.
    return Answer("measure_cell_means",
                  Intensity().MeasureCellMeans(columns, rows, out, table, draw));
}
int ZeroColourLuts()
{
    return Answer("zero_colour_3d_luts", InspectionRun().ZeroColour3dLuts());
}
int ResetColourLuts()
{
    return Answer("reset_colour_3d_luts", InspectionRun().ResetColour3dLuts());
}
int RedisplaySaved(int type)
{
    return Answer("redisplay_saved_image", InspectionRun().RedisplaySavedImage(type));
}
int ClearLuts()
{
    return Answer("clear_colour_luts", InspectionRun().ClearColourLuts());
}
int SaveColourLuts(int which)
{
    return Answer("save_colour_3d_luts", InspectionRun().SaveColour3dLuts(which));
}
int* ColourVariable()
{
    // Bypasses Answer because the result is an address: null is handed on as it is, with no log
    // line from here, and the caller has to test it.
    return InspectionRun().ColourClassificationVariable();
}
int* ApertureGain()
{
    // Null is handed on here too, as in ColourVariable.
    return Intensity().ApertureGain();
}
int RingStatistics()
{
    // Belongs to a third link, apart from the intensity and inspection run ones.
    return Answer("ring_light_statistics_test",
                  older_lighting_neighbours().RingLightStatisticsTest());
}
int TypesColourMode(const char* letters, int mode, int presence)
{
    return Answer("set_types_colour_mode",
                  older_lighting_neighbours().SetTypesColourMode(letters, mode, presence));
}
int ColourGreyMaps(int withPaste)
{
    return Answer("save_colour_grey_maps", Intensity().SaveColourGreyMaps(withPaste));
}
int PresenceTables(int mode)
{
    return Answer("save_colour_presence_tables", InspectionRun().SaveColourPresenceTables(mode));
}
int AllLightsOff()
{
    // Goes straight to the light switching with mask 0, past set_light_mode: no table lookup, no
    // settle time and no change of the application mode selection.
    return set_lights(0);
}
int CopyEntries(int application, UnifiedApplicationEntries& entries)
{
    // entries is passed by reference down to the owner; on -1 for a missing owner it keeps what
    // the caller had in it.
    return Answer("copy_application_entries",
                  InspectionRun().CopyApplicationEntries(application, entries));
}
int GreyGrid(const char* path, const char* mode, const char* name, int gain, int subMode, int plane)
{
    return Answer("measure_grey_grid",
                  Intensity().MeasureGreyGrid(path, mode, name, gain, subMode, plane));
}
int PasteGreyMaps()
{
    return Answer("save_paste_grey_maps", Intensity().SavePasteGreyMaps());
}

// Filled by position, so the order must match the struct line for line. The compiler catches a
// slip only where the types differ: two neighbours of type int (*)() could change places
// unnoticed. The entries without a function are addresses of live variables, so readers see each
// later change.
const LightingModuleInterface theInterface = {
    &AppendGreyMap,
    &GreyCardFlatness,
    &ContrastGrid,
    &RegionalHistograms,
    &ApertureMean,
    &load_light_map,
    &LightRings,
    &ToggleRing,
    &next_application_sub_mode,
    &CellMeans,
    &get_application_name,
    &get_application_mode,
    &set_light_mode,
    &application_light_group,
    &ZeroColourLuts,
    &ResetColourLuts,
    &RedisplaySaved,
    &ClearLuts,
    &SaveColourLuts,
    &application_sub_mode,
    light_mode_names,
    &app_mode_selection,
    &current_light_mode,
    &next_application,
    &apply_application_sub_mode,
    &set_current_light_mode,
    &current_application,
    &ColourVariable,
    &ApertureGain,
    &use_unified_primary_lighting,
    &quick_set_primary_application_lighting,
    &RingStatistics,
    &TypesColourMode,
    &edit_light_map,
    &ColourGreyMaps,
    &PresenceTables,
    &AllLightsOff,
    &set_current_application,
    &CopyEntries,
    &set_fiducial_lighting_on,
    &set_fiducial_lighting_off,
    &get_current_light_mode_number,
    &GreyGrid,
    &find_light_mode_entry,
    &PasteGreyMaps,
};

} // namespace

const LightingModuleInterface& lighting_module_interface()
{
    // The same object on every call, with static lifetime, so callers may keep its address.
    return theInterface;
}
