#pragma once
// The older code's intensity calibration: the contrast grids of the 2-D
// paste thresholds and the grey map files they come from, and the
// engineering measurements of image intensity (grey maps, aperture, grey-card
// flatness, contrast, regional histograms, light rings). Plain functions, as
// the older code calls them, over the engine's one set of contrast grids
// (older_contrast_grids()) and the image planes of the frame store.

#include "engine/paste/intensity/ContrastGrids.h"

#include <optional>
#include <string>

inline constexpr const char* kPasteGreyMapFile = "data/paste_grey_map.txt";
inline constexpr const char* kRingGreyMapFile = "data/pr1_grey_map.txt";
inline constexpr const char* kRegionalGreyMapFile = "grey_map.txt";
inline constexpr const char* kGreyMapDeltaFile = "grey_map_delta.txt";
inline constexpr const char* kIntensityLog = "log/intensity.log";
inline constexpr std::size_t kIntensityStatusChars = 119;

ContrastGrids& older_contrast_grids();

// --- grids and thresholds -------------------------------------------------
// Low and top rows loaded (0 without the file: the contrast grid is off).
int load_paste_grey_map();
int contrast_grid_lookup(int x, int y, int* low, int* top);
void intensity_grid_values(int* top, int* low, int x, int y);
void intensity_grid_values_with_base(int* lowThreshold, int* middle, int* topThreshold, int x,
                                     int y);

// --- grey maps ------------------------------------------------------------
// Cell means of the grey-map layout (13 x 13 cells inside a 4-pixel left and
// 2-pixel right and bottom margin) of an image; pitch bytes between rows.
CellMeans grey_grid_cell_means(const unsigned char* image, int pitch, int width, int height);
// One grey map of the current image into path ("w" anew, "a" appended): 1
// when written, 0 when the file cannot be opened. subMode < 0 and plane 0
// leave the lighting and the plane images alone.
int measure_grey_grid(const char* path, const char* mode, const char* name, int gain, int subMode,
                      int plane);
// The cell means of a columns x rows division of a new image: out row by
// row, table with a row stride of 15 (either may be null).
int measure_cell_means(int columns, int rows, int* out, int* table, int draw);
int save_paste_grey_maps();
int save_colour_grey_maps(int withPaste);
int append_grey_map_with_comment();
int measure_light_rings(int askOperator);
// Flips the ring's bit in the current light-mode number; nothing outside 0..7.
int toggle_light_ring(int ring);

// --- engineering measurements ---------------------------------------------
int measure_aperture_mean();
// The camera gain the aperture measurement keeps (0 until it has run).
int* aperture_gain();
int grey_card_flatness();
int contrast_grid_measure();
int regional_histograms();

// --- status and settings --------------------------------------------------
std::string get_intensity_status_text();
// Cut to 119 characters.
void set_intensity_status_text(const std::string& text);
// The calibration plate's intensity setting of data/config.txt (non-zero
// while an intensity calibration runs).
void set_intensity_setting(int value);
int get_intensity_value();
// A hexadecimal number as "%x" reads it; 0 when there is none.
int parse_hex_value(const char* text);
