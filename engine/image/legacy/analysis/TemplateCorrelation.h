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
