#pragma once
// A placement file made into the board's view file and loaded: the
// placement pipeline (load, duplicate names, skipped devices, unsplit copy,
// splitting, sorting, fiducials, save), the fiducial-area groups, the scan
// or the greedy generator, the route, the small-view merges and the load.

// name: the board's placement file name (at most 30 characters, a plain
// file name); load flag a; generator flag b (non-zero: the greedy
// generator). 0 when made and loaded, 1 when an all-unknown board was not
// made on this first request, -1 on failure.
int make_vew_from_plx(const char* name, int a, int b);
// The placement pipeline; -1 when the placement file cannot be read.
int sort_devs(int reverse, int fromRequest);
int real_plx_to_vew(int a, int b);

namespace kyv::cad
{
// Forgets the last placement file made (tests).
void forget_last_view_made();
} // namespace kyv::cad
