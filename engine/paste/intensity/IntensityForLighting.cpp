/*
 * Passes the lighting module's calls on to the plain intensity functions, with arguments and
 * results unchanged. The int results are wrapped in an optional that always holds a value, so a 0
 * from a failed measurement arrives as 0 and not as an empty optional. No state is kept here.
 */
#include "engine/paste/intensity/IntensityForLighting.h"

#include "engine/paste/intensity/IntensityCalibration.h"

namespace kyv::paste
{

std::optional<int> IntensityForLighting::AppendGreyMapWithComment()
{
    return append_grey_map_with_comment();
}

std::optional<int> IntensityForLighting::GreyCardFlatness()
{
    return grey_card_flatness();
}

std::optional<int> IntensityForLighting::ContrastGridMeasure()
{
    return contrast_grid_measure();
}

std::optional<int> IntensityForLighting::RegionalHistograms()
{
    return regional_histograms();
}

std::optional<int> IntensityForLighting::MeasureApertureMean()
{
    return measure_aperture_mean();
}

std::optional<int> IntensityForLighting::MeasureLightRings(int askOperator)
{
    return measure_light_rings(askOperator);
}

std::optional<int> IntensityForLighting::ToggleLightRing(int ring)
{
    return toggle_light_ring(ring);
}

// Both pointers go through unchecked; measure_cell_means accepts null for either, and its table
// has a row stride of 15 whatever the number of columns.
std::optional<int> IntensityForLighting::MeasureCellMeans(int columns, int rows, int* out,
                                                          int* table, int draw)
{
    return measure_cell_means(columns, rows, out, table, draw);
}

std::optional<int> IntensityForLighting::SaveColourGreyMaps(int withPaste)
{
    return save_colour_grey_maps(withPaste);
}

std::optional<int> IntensityForLighting::MeasureGreyGrid(const char* path, const char* mode,
                                                         const char* name, int gain, int subMode,
                                                         int plane)
{
    return measure_grey_grid(path, mode, name, gain, subMode, plane);
}

std::optional<int> IntensityForLighting::SavePasteGreyMaps()
{
    return save_paste_grey_maps();
}

// Hands out the pointer itself, so a caller reads, and can change, the same gain that the grey map
// savers use.
int* IntensityForLighting::ApertureGain()
{
    return aperture_gain();
}

} // namespace kyv::paste
