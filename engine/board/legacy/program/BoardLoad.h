#pragma once
// Loading a board program into the older model: the view file, then every
// table that depends on the board, in the order they depend on each other
// (library before the rows, the whole model before replication and extent,
// homing before the fiducials). The first load of a run homes the XY table.

// Loads the board named by view_file_name. prompt offers the name to the
// running request first; mode 2 also draws the rows on the board map (any
// other mode is the plain load); extension, when given, replaces the name's
// extension. 0, or -1 for a corrupt name, a view file that does not open or
// a table that did not home.
int load_all_data(int prompt, int mode, const char* extension);

// The start-up board load (first call only; later calls do nothing and
// answer 0): the board model, the board named by view_file_name, and what
// the start-up needs of it. -1 when the board model cannot be allocated,
// else the board load's result.
int cad_init();
