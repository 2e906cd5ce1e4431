#pragma once
// How the board's loaders reach the placement table: the placement file read
// for the older code, the unsplit copy a loaded board switches to, and the
// location-file test.

// read_plx_file with the usable view size set first; then, while the
// inspection unit is not active, the board description of the same file for
// the older code. The read's result.
int load_plx_file(int interactive);
// Makes the view file's .pls copy the placement file (quietly), reads it and
// reloads the skip list; the read's result.
int switch_to_pls_file();
// 1 when the location-file mode is on and the view file name begins "loc_".
int is_loc_view_file();
// The shadow-graphics setting: nothing sets it, so no graphics are saved.
int save_shadow_graphics_if_on();
