#pragma once
// The offset scatter of the board's locations: one point per location at its
// X and Y placement offset (microns) about the centre of a rectangle, with
// the axes, the offset tolerance mark and the captions of the X, Y (and
// theta) values.

#include <string>

// Draws the scatter in the rectangle (left, top) - (right, bottom) for the
// locations of `stencil` (the first 14 characters of their feeder text), or
// for all with a stencil beginning with "*" ("*p" leaves the "p" class out).
// The X and Y captions are drawn in colourX and colourY with the CpK within
// processWidthX and processWidthY when those are not 0. Returns the index of
// the record where the visit stopped.
int draw_offset_scatter(int left, int top, int right, int bottom, const std::string& stencil,
                        int colourX, int colourY, int processWidthX = 0, int processWidthY = 0);
