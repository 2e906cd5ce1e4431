#pragma once
// Box statistics, clipped rulers and profile filters that the 2-D component
// algorithms measure with, over the current 8-bit image (vram, XS x YS).
// Positions from the profile filters are in hundredths of a sample. Not
// re-entrant: the scan thread's.

// Integer mean of the inclusive box; 0 for an empty box.
int box_mean(int x1, int y1, int x2, int y2, const unsigned char* image);
// Largest (smallest) pixel of the end-exclusive box; 0 (255) when empty.
int box_max(int x1, int y1, int x2, int y2, const unsigned char* image);
int box_min(int x1, int y1, int x2, int y2, const unsigned char* image);
void box_size_and_centre(int x1, int y1, int x2, int y2, int* w, int* h, int* cx, int* cy);
// Histogram mean and sigma of the box of the current image; the box drawn
// in the colour while asked and the display speed is 0. 1.
int box_hist_mean_sigma(int x1, int y1, int x2, int y2, int* mean, int* sigma, int draw,
                        int colour);
// The box clamped into the image (x1 to XS - 10, y1 to YS - 10), its
// 256-bin histogram into histogram (HISTOGRAM_BINS ints). The pixels counted.
int hist_box_clipped(int x1, int y1, int x2, int y2, int* histogram, int draw);
// Vertical profile of n samples from (x, y) averaged over cols columns step
// apart, the band first pulled back inside the image. 0.
int get_v_ruler_clipped(int x, int y, int n, int* out, int direction, int step, int cols);
// Line sums of the box divided by its extent into out[index...]; the index
// after them, or 0 for a box refused.
int sumuplines(const unsigned char* image, int x1, int y1, int x2, int y2, int* out, int index,
               int step, int alongRows);
// Two-point filter maximum of a profile (smoothed in place twice).
int tpfmsp(int* profile, int* work, int length, int filtSize, int reducer);
int tpfmsp_at(int* profile, int* work, int length, int filtSize, int reducer, int index);
// Edge-pair filter maximum: where the body starts, x100.
int running_sum_filter(int* v, int* out, int length, int gap, int width, int plot);
