#pragma once
// The engineer's display zoom around the mouse and the label beside the
// inspection box.

// Draws the text beside the current inspection box, `line` text lines down.
void label_box(const char* text, int line);
// flags bit 0 raises the zoom level (1-4: factors 1, 2, 4, 8), bit 1
// lowers it; the display is panned to keep (x, y) in the middle and follows
// the mouse until it reports no buttons.
void step_display_zoom(int x, int y, int flags);
// The zoom level, 1-4.
int display_zoom_level();
