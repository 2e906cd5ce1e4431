#pragma once
// Profiles printed on the operator console or into a file, and drawn as
// ticks and signed bars with the older display API.

#include <cstdio>

// The title (when given), each value as "%4d ", then `blankLines` new lines.
void print_ints(const int* v, int n, const char* title, int blankLines);
// The same into a file, every stride-th value; nothing without a file.
void fprint_ints(const int* v, int n, const char* title, int newLines, int stride, std::FILE* file);
// Colour 3, then a tick of `length` centred on y (x) at x0 (y0) + position.
void draw_vertical_ticks(const int* positions, int n, int x0, int y, int length);
void draw_horizontal_ticks(const int* positions, int n, int y0, int x, int length);
// Vertical bars up (positive) or down (negative) from the base row, scaled
// so that the largest value fits between the top and the base row, then the
// base line.
void draw_signed_profile(const int* v, int n, int x0, int topRow, int baseRow);
