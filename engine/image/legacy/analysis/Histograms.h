#pragma once
// Grey-level histograms of rectangles, lines and ellipses of the image, and
// the statistics of histograms. A histogram is an int array of
// HISTOGRAM_BINS bins: grey levels in bins 0-255, the number of pixels
// counted in bin HISTOGRAM_COUNT_BIN; bins 256-259 and 261 stay 0.

struct l_vect;

inline constexpr int HISTOGRAM_BINS = 262;
inline constexpr int HISTOGRAM_COUNT_BIN = 260;

// vram pixels of [x1, x2) x [y1, y2) (corners ordered); a box beyond the
// image is reported on the console and counts nothing. The pixels counted.
int i_hist_box(int x1, int y1, int x2, int y2, int* histogram, int clear);
// Pixels of [x1, x2) x [y1, y2) of image (row pitch XS), an odd y1 raised by
// one, the box drawn when asked; the pixels counted.
int hist_box_stepped(const unsigned char* image, int x1, int y1, int x2, int y2, int* histogram,
                     int clear, int draw);
// Into an l_vect of at least HISTOGRAM_BINS - 1 ints (row pitch image_pitch);
// its range becomes [0, 256). The pixels counted.
int hist_box_rows(const unsigned char* image, int x1, int y1, int x2, int y2, l_vect* histogram,
                  int clear);
// n vram pixels of row y from x; without a histogram the segment is drawn.
int hist_line(int x, int y, int n, int* histogram);
// Histogram of an ellipse built from hist_line segments.
int hist_ellipse(int cx, int cy, int rx, int ry, int* histogram, int clear);

void bin_sum(const int* in, int* out, int n, int group);
// Cumulative sums from the bottom (top), scaled to `total` when the grand
// sum is above 1.
void cumulative_hist_up(const int* histogram, int n, int* out, int total);
void cumulative_hist_down(const int* histogram, int n, int* out, int total);
// The middle of the first minimum run of the smoothed sum of two histograms
// (n at most 302).
int valley_between_hists(const int* a, const int* b, int n);

// Mean and sample sigma of a histogram whose bin i stands for i x step.
int rstathist(const int* histogram, int n, int* mean, int* sigma, int step);
int hist_mean_sigma(const int* histogram, int n, int* mean, int* sigma);
// Also the first non-empty bin (n when none) and one past the last.
int hist_mean_sigma_range(const int* histogram, int n, int* mean, int* sigma, int* first, int* end);
// Mean, sigma, skewness (signed cube root of the third moment) and kurtosis
// (fourth root of the fourth); the last three outputs may be null. The
// number of counts.
int sstathist(const int* histogram, int n, int* mean, int* sigma, int* skewness, int* kurtosis,
              int step);

// Mean grey of vram over [x1, x2) x [y1, y2); 0 for a box beyond the image.
int i_box_mean(int x1, int y1, int x2, int y2);
int box_mean_clamped(const unsigned char* image, int x1, int y1, int x2, int y2);
// Mean and population sigma over every second row of [x1, x2) (row pitch
// XS, x1 down to a multiple of 4, y1 up to even, y2 inclusive); 0.
int box_mean_sigma_even_rows(int x1, int y1, int x2, int y2, int* mean, int* sigma,
                             const unsigned char* image);
