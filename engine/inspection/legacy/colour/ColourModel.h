#pragma once
// The colour model of the older inspection: hue 0-255 (42.5 units a
// sextant), saturation scaled by 256 and lightness (max + min) / 2, each kept
// to its low eight bits, so a pure colour of lightness 127 has saturation 0
// and a negative hue wraps to 256 + hue.

// Converts count pixels; inputs 0-255.
void rgb_to_hsl_arrays(const int* red, const int* green, const int* blue, int* hue, int* saturation,
                       int* lightness, int count);
