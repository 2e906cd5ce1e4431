#pragma once
// Grey statistics of a box of the current image (vram) from its 256-bin
// histogram, as the chip, monolith and transistor measurements use them.
// Every box is first held inside the image less a one-pixel border, its
// second corner not left of or above the first.

// Mean and sigma; the box drawn in the display's current colour unless the
// inspection runs fast. The pixels counted.
int box_mean_sigma(int x1, int y1, int x2, int y2, int* mean, int* sigma);
// The same without drawing.
int box_mean_sigma_plain(int x1, int y1, int x2, int y2, int* mean, int* sigma);
// Mean, sigma, skewness and kurtosis.
int box_moments(int x1, int y1, int x2, int y2, int* mean, int* sigma, int* skewness,
                int* kurtosis);
// Mean and sigma of the first box's histogram minus the second's, bin by
// bin.
int box_histogram_difference_stats(int ax1, int ay1, int ax2, int ay2, int bx1, int by1, int bx2,
                                   int by2, int* mean, int* sigma);
