#pragma once
// Normalised correlation of an integer template with an image window.
// Template values of -1 are "don't care"; both calls sample every column
// step in rows every row step.

// Keeps N, St and Stt of the template's valid values for coor_no (per
// thread); returns N.
int template_stats(const int* templ, int width, int height, int columnStep, int rowStep);
// 1000 x the squared normalised correlation of the window at (x, y) of the
// image (rows `pitch` bytes apart, pixels pixel_step apart) with the template
// last given to template_stats; 0 for a window that leaves the image. The
// template's values must stay as they were given to template_stats: its
// statistics and packed rows are taken from that call.
double coor_no(const unsigned char* image, int x, int y, int pitch, const int* templ, int width,
               int height, int columnStep, int rowStep);
// The scores of a grid of windows: columns x rows top-left corners from
// (x, y), leapX and leapY apart (below 1 counts as 1), written to
// scores[row * columns + column], each equal bit for bit to coor_no at that
// corner (windows that leave the image score 0 and are logged as there).
// Where the windows overlap enough, their sums of pixels and squares come
// from running sums of the area, leaving the cross term per window.
void coor_no_grid(const unsigned char* image, int x, int y, int columns, int rows, int leapX,
                  int leapY, int pitch, const int* templ, int width, int height, int columnStep,
                  int rowStep, double* scores);
