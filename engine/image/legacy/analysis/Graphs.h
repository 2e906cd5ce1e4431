#pragma once
// Integer vectors drawn as bar and line graphs with the older display API.
// Rows grow downwards: `top` is above `base`.

// Clears the screen first when asked and selects colour 1; the largest
// magnitude among v[1 .. n-1] (at least 4), doubled when the element holding
// it is negative.
int graph_scale(const int* v, int n, int clear);
// One vertical line per element from the base up to its scaled value; the
// scale used (the given one when at least 1).
int draw_graph_bars(const int* v, int n, int x, int top, int base, int colour, int scale);
int draw_labelled_graph(const int* v, int n, int x, int top, int base, int colour, int labelColour,
                        const char* title);
int draw_bar_graph(const int* v, int n, int x, int top, int base, int barWidth, int clear);
int draw_line_graph(const int* v, int n, int x, int top, int base, int step, int colour);
// The y values against the x values beside the box (x1, y1, x2, y2) with
// axes and labels; values between 0 and 1 are taken as fractions (x100).
int draw_focus_graphs(float* xValues, float* yValues, const char* xLabel, const char* yLabel, int n,
                      const int* box);
