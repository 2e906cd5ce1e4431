#pragma once
// The engineer's nudges of the current component: its CAD row and
// placement device moved by a step distance and the component inspected
// again at once; the changed program written when the session ends.

// d above 24 becomes the distance; 1 doubles it, -1 halves it, any other d
// keeps it; held within 25-1000 microns.
void set_row_shift_distance(int d);
int get_row_shift_step();
// Moves the current row by (dx, dy) steps (microns when raw) and inspects
// it again: the number of shifts before this one, or -1 (no views).
int shift_current_row(int dx, int dy, int raw);
// Writes the view file when rows were shifted since the last report; 0.
int report_cad_shift();
