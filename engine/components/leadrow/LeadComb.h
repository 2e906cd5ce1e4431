#pragma once
// Where a comb of leads at the type's pitch best fits a profile, and the
// profile helpers of the lead-row measurement.

// offsets[i] = i x pitch (microns, pitchX10 / 10) in pixels along x or y.
void make_pitch_offsets(int* offsets, int n, int pitchX10, bool alongX);
// v becomes max(255, largest value) - v.
void invert_profile(int* profile, int len);
// The start x100 of the n-tooth comb whose teeth sum the largest values of
// the window-filtered, smoothed profile; work receives that filtered profile
// and offsets the teeth (n at most 128).
int locate_lead_comb(const int* profile, int* work, int len, int window, int n, int pitchX10,
                     bool alongX, int dsp, int graphX, int* offsets);
// Integer mean of the inclusive box; 0 when x1 or y1 is negative, x2 > XS,
// y2 > YS or the box is empty.
int box_mean_grey(int x1, int y1, int x2, int y2, const unsigned char* image);
