#pragma once
// Filters that find features in one-dimensional grey profiles: two bright
// bands a gap apart around a darker middle, and a centre-minus-surround
// contrast edge. Ranges are [start, end); positions are absolute profile
// indices, x100 where sub-pixel.

// Window sums of width w at p and p + g less the one at p + g/2, w/2
// zeros either side; gap below 1 is box_filter of width 2w (its answer),
// width below 2 copies the range and gives 0.
int box_filter_with_gap(int* out, const int* profile, int start, int end, int width, int gap);
// The twin band's position x100: its largest response when maximum is set
// (extreme = that response), else its smallest (extreme = minus it).
int find_twin_band(int* out, const int* profile, int start, int end, int width, int gap,
                   int maximum, int* extreme);
// The contrast edge's position (x100 when subpixel), by the same rule.
int find_contrast_edge(int* out, const int* profile, int start, int end, int count, int length,
                       int maximum, int subpixel, int* extreme);
