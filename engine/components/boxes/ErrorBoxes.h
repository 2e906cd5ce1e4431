#pragma once
// The error boxes of the component being inspected (a bridge, a lead out of
// line, a bad joint: a rectangle, a colour and a label), the component box
// that the component's drawings cover, and the row registers of the lead
// row being inspected. The board scan's dispatch empties the boxes and sets
// the box and registers before every component; the algorithms add boxes;
// the result display draws them; the results ask the first box's centre.

#include "engine/components/context/ComponentContext.h"

// Appends a box while fewer than 32 are held (a 33rd is dropped without
// notice); the label is cut at 23 characters.
void add_error_box(int x1, int y1, int x2, int y2, int colour, const char* label);
// Empties the list and starts a new label run.
void clear_error_boxes();
// Draws every box and its label; returns their number. Mode 1 paints each
// box's colour threshold map first, mode 5 draws no labels.
int draw_error_boxes(int mode);
// The integer centre of the first box and 1; 0, 0 and 0 when there is none.
int get_error_box_centre(int* x, int* y);
// The boxes as they are held.
const ErrorBoxList& error_boxes();

void set_comp_box(int x1, int y1, int x2, int y2);
void get_comp_box_size_and_centre(int* width, int* height, int* cx, int* cy);

// Row registers; logged as they are set.
void set_dsp_reg_for_row(int x1, int y1, int x2, int y2);
void get_dsp_reg_for_row(int* x1, int* y1, int* x2, int* y2);

// Selects the colour (unless 0) and draws the line, unless the board is
// drawn fast.
void draw_marked_line(int x1, int y1, int x2, int y2, int colour);
