#pragma once
// The view lighting of the older scan: which images a view needs (from its
// rows' types, its paste deposits and the machine's application), kept as a
// per-view record built once per board program, and the acquisition of those
// images in a fixed order, each lighting pre-set while the snap before it
// runs, the table move to the next view started right after the primary
// image. Works on the scan context's lighting state, on the scan thread.

#include <ctime>
#include <string>

// Acquires the current view's images: the colour path when do_colour is on,
// else the monochrome one. moveflag 1 starts the recorded table move after
// the primary image. 0.
int fire_view_lights_and_acquire_images(int moveflag);
int colour_fire_view_lights_and_acquire_images(int moveflag);
// Refreshes the display from the frame store when a snap left it stale and
// the display speed is below 2.
void update_gram_if_needed();
// Second image for n > 1, third n > 2, fourth n > 3, fifth n > 4.
void set_light_modes(int n);
void set_light_modes_3();
// Back to the application saved before a paste-only view switched it.
void clear_secondary_application();
// The current view's image needs into the state's flags.
void set_view_lighting_requirements(int view);
void store_view_lighting_record(int view);
// The view's record into the flags; switches to its application and colour
// (saving the current ones for clear_secondary_application).
void restore_view_lighting_record(int view);
// Every view's record; mixed_pr1_system (some view mixed or paste-only).
int set_all_views_lighting_requirements();
int get_mixed_pr1_system();
// mixed_view + 2 x the fourth-image flag.
int get_view_image_mode();
// The current view imaged again under its own lighting, the table staying.
int set_component_lighting_and_snap();
int set_primary_lighting();

// The view list file: a header, then one "vl" line a view. 0, or -1 when it
// could not be written (nothing is then written).
int write_view_list(const char* path);
// Its text, stamped with `when`.
std::string view_list_text(std::time_t when);
