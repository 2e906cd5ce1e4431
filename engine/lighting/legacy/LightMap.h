#pragma once
// The light map: the file that sets the light-mode table, the settle time,
// the application and the light type of the older lighting code, or, on a
// machine whose lighting controller is an LQC410, the unified light map.

// Picks the application and light type from the machine name, reads the
// light map and switches the fiducial lighting off; the number of table rows
// read (0 for the unified light map).
int load_light_map();
// load_light_map, the light map in the text editor, load_light_map again;
// the second load's count.
int edit_light_map();
