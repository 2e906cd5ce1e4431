#pragma once
// Profile peaks across a line of the current image: the offset of the
// brightest (darkest) window of a given width from the line's centre, and
// the box-filtered two-point peak of a pad profile.

// The rows (columns) a line profile of n samples averages: n / 5 with its
// lowest bit set, held to 5..11.
int line_profile_band(int n);
// Offset of the best window of width d from the centre of (x1, y)-(x2, y),
// hundredths of a pixel; mode bit 0 looks for the maximum.
int measure_h_line_profile(int x1, int y, int x2, int d, int subpixel, int mode, int nominal);
int measure_v_line_profile(int x, int y1, int y2, int d, int subpixel, int mode, int nominal);
int pad_profile_peak(int* profile, int* work, int length, int width, int filtSize);
