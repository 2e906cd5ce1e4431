#pragma once
// The automatic limit finder: drives the table into its travel edges, makes
// the positions reached the layer's limits and keeps them in the parameter
// file.

// The whole search (menu key F7).
void find_xytable_limits();
// Steps (dx, 0) then (0, dy) until a wait fails (at most 200 steps each); x
// and y receive the position two steps before the end of each.
void find_home_edges(int dx, int dy, int* x, int* y);
// A relative move in the controller's own axes.
int stage_axis_move(int dx, int dy);
