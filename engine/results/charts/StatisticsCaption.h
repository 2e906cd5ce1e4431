#pragma once
// The caption under a chart: the mean and spread of its values, with the
// CpK within the process window when there is one.

#include <string>

// Draws the caption of the first `count` values on row y, ending about x
// (4 pixels per character to its left); with the caption option on and at
// most 10 values the mean and range ("%5s Mean %4d  Ra %4d"), otherwise mean
// and deviation, and the CpK when processWidth is not 0. A caption right of
// x 150 also goes to the console. Returns the text drawn.
std::string draw_statistics_caption(const int* values, int count, const char* label, int x, int y,
                                    int processWidth);
