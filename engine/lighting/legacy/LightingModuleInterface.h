/*
 * Gives callers a table of function pointers and variable addresses in place of direct calls to
 * the older lighting code. A caller gets the record from lighting_module_interface and calls
 * through its members. The functions and the exposed variables work on the same process-wide
 * state, so a write through a pointer is seen by the next call, and no lock stands between them.
 */
#pragma once
// LightingModuleInterface: the one record through which the engine's
// classes reach the older lighting, intensity and colour code, its members
// in their fixed order. Every engine unit that needs that code keeps a
// pointer to the record and calls through it.
//
// Members whose code lives elsewhere (the intensity calibration, the colour
// classification of the inspection run, the ring statistics test, the
// type settings) go through this library's links: while their owner has not
// installed its link they log "<member>: not available" and answer -1 (or
// a null address).

#include "engine/lighting/legacy/LightModes.h"
#include "engine/lighting/links/InspectionRunLightingLink.h"

// The number beside each member is its position, and the record is filled by position. A new
// member therefore needs its entry at the same place in the initialiser, and moving one shifts all
// that follow.
struct LightingModuleInterface
{
    int (*append_grey_map_with_comment)();                                                // 0
    int (*grey_card_flatness)();                                                          // 1
    int (*contrast_grid_measure)();                                                       // 2
    int (*regional_histograms)();                                                         // 3
    int (*measure_aperture_mean)();                                                       // 4
    // Returns the table rows read; 0 can mean the unified map, a file without rows or a file that
    // did not open.
    int (*load_light_map)();                                                              // 5
    int (*measure_light_rings)(int askOperator);                                          // 6
    int (*toggle_light_ring)(int ring);                                                   // 7
    int (*next_application_sub_mode)();                                                   // 8
    int (*measure_cell_means)(int columns, int rows, int* out, int* table, int draw);     // 9
    // Text is a constant string that the caller must not free; it is never null.
    const char* (*get_application_name)();                                                // 10
    int (*get_application_mode)();                                                        // 11
    // Negative is the failure case. Both 0 and 1 are success, so a test for non-zero would misread
    // the result.
    int (*set_light_mode)(int application, int subMode);                                  // 12
    int (*application_light_group)();                                                     // 13
    int (*zero_colour_3d_luts)();                                                         // 14
    int (*reset_colour_3d_luts)();                                                        // 15
    int (*redisplay_saved_image)(int type);                                               // 16
    int (*clear_colour_luts)();                                                           // 17
    int (*save_colour_3d_luts)(int which);                                                // 18
    // Address of the live variable, not a copy; writing through it bypasses any function.
    int* application_sub_mode;                                                            // 19
    // Array of 24 names indexed by application mode. Unlike light_mode_name, direct indexing has
    // no range check.
    const char* const* light_mode_names;                                                  // 20
    AppModeSelection* app_mode_selection;                                                 // 21
    // Writing a mask here and then calling member 25 switches to it without the table.
    int* current_light_mode;                                                              // 22
    void (*next_application)();                                                           // 23
    int (*apply_application_sub_mode)();                                                  // 24
    void (*set_current_light_mode)();                                                     // 25
    // A write here skips the 0 to 21 check of member 37, which is the way to set it from an
    // unchecked number.
    int* current_application;                                                             // 26
    // The function returns an address that can be null, so test it before each use.
    int* (*colour_classification_variable)();                                             // 27
    int* (*aperture_gain)();                                                              // 28
    // Starts as 1, and reset_light_modes puts it back to 1.
    int* use_unified_primary_lighting;                                                    // 29
    int (*quick_set_primary_application_lighting)();                                      // 30
    int (*ring_light_statistics_test)();                                                  // 31
    int (*set_types_colour_mode)(const char* letters, int mode, int presence);            // 32
    // Loads the light map twice, so the lighting state can change even when nothing was edited.
    int (*edit_light_map)();                                                              // 33
    int (*save_colour_grey_maps)(int withPaste);                                          // 34
    int (*save_colour_presence_tables)(int mode);                                         // 35
    int (*all_lights_off)();                                                              // 36
    // Has no result: a number out of range is dropped, and member 11 shows whether the new one was
    // taken.
    void (*set_current_application)(int n);                                               // 37
    int (*copy_application_entries)(int application, UnifiedApplicationEntries& entries); // 38
    int (*set_fiducial_lighting_on)();                                                    // 39
    int (*set_fiducial_lighting_off)();                                                   // 40
    // Reads the same variable that member 22 points to.
    int (*get_current_light_mode_number)();                                               // 41
    int (*measure_grey_grid)(const char* path, const char* mode, const char* name, int gain,
                             int subMode, int plane); // 42
    // Negative when there is no entry. level may be null, as set_light_mode passes it.
    int (*find_light_mode_entry)(int application, int subMode, int colour, int* ringMask,
                                 int* segmentMask, double* level); // 43
    int (*save_paste_grey_maps)();                                 // 44
};

// The record is const, but the variables its members point to can be changed through it.
const LightingModuleInterface& lighting_module_interface();
