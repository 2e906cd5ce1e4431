#pragma once
// Text labels of the component algorithms: placed at or near a row so that
// they cover as few overlay marks as possible, and counted into the
// component box.

// Draws the text (8 x 16 pixels a character) with its top-left corner at
// column x and a row within `search` rows of y with the fewest overlay marks
// under it (searched only at the display detail level above 2 and for a
// search above 2), then grows the component box by the text's rectangle.
void draw_free_label(const char* text, int x, int y, int search);
// The text centred on cx at (or near) row y.
void draw_centred_label(const char* text, int y, int cx);
// Overlay marks (gram values 1 to 7) in columns x .. x + width - 1 of row y,
// the columns clipped to the image; 0 outside it.
int count_overlay_marks(int x, int y, int width);
