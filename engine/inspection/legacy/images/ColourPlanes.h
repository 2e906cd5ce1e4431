#pragma once
// The colour image planes of the older road: four plane pointers given at
// start-up (plane 0 the grey or composite image, planes 1-3 the colour
// planes; any may be null), the switch of the current image to a plane for
// a measurement or an orientation spot and back to grey, and the planes of
// the last titled box shown side by side. On the inspecting thread only.

void set_colour_image_pointers(unsigned char* plane0, unsigned char* plane1, unsigned char* plane2,
                               unsigned char* plane3);
// vram, vram2, vram3 and vram4 saved and replaced by the planes (a null
// plane leaves its buffer), and put back.
void save_image_pointers_for_colour();
void restore_image_pointers();
// Makes plane n current (planes 2 and 3 only when present), remembering the
// image it replaced; restore_grey_plane puts that back.
void select_colour_plane(int n);
void restore_grey_plane();
// The plane of the colour measure mode made current: the mode, 0 without
// colour, -2 without the second plane.
int select_colour_measure_plane();
void set_colour_measure_mode(int mode);
// After a colour measurement: shows the box of the measuring plane (unless
// the display is fast), keeps it as the colour image last shown, and makes
// plane 0 current again.
void redisplay_and_reset_colour_image_if_required(int x1, int y1, int x2, int y2);
void reset_colour_image();
// The colour image kept by the last reset (null before).
const unsigned char* last_shown_colour_image();
// The last titled image box shown shifted by (dx, dy), with its green and
// blue planes above and below it: 0, -1 (box wider than a quarter of the
// image), -2 (higher than a quarter).
int show_colour_planes_of_box(int dx, int dy);
// Back to no planes (tests).
void reset_colour_planes();
