#pragma once
// Rulers that read a colour combination of the three image planes when the
// machine inspects in colour and a colour profile mode is chosen; otherwise
// they are the plain rulers (clipped or not). Not re-entrant: the scan
// thread's.

// The colour profile mode of the measurement (0 none; above 5 the rulers
// combine the planes: 6 hue, 7 saturation, 9 hue with saturated pixels as
// 50, 10-15 the differences of two planes, 8 and others the planes' mean).
// The colour-plane selection of the result drawing sets it.
extern int current_colour_main_mode_h;

// The longest colour profile.
inline constexpr int kColourRulerMaximum = 2048;

// As get_h_ruler_clipped / get_v_ruler_clipped, or the colour combination.
int get_h_ruler_colour(int x, int y, int n, int* out, int direction, int step, int band);
int get_v_ruler_colour(int x, int y, int n, int* out, int direction, int step, int band);
// As get_h_ruler / get_v_ruler, or the colour combination.
int get_h_ruler_colour_unclipped(int x, int y, int n, int* out, int direction, int step, int band);
int get_v_ruler_colour_unclipped(int x, int y, int n, int* out, int direction, int step, int band);
