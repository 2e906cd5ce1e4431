#pragma once
// A 2-D frame of the laser alone, as the operator's laser-alignment check
// sees it: a horizontal line on a dark frame. Across the line the grey
// level falls off linearly from the peak at its centre to 0 at half the
// width on either side; the centre row moves by `tilt` rows from the first
// column to the last.

#include "platform/sim/grabber/SimulatedGrabber.h"

namespace kyv::sim
{

struct LaserLineShape
{
    double row = 512; // centre row at column 0
    double width = 6; // rows from one zero of the fall-off to the other
    int peak = 200;   // grey level at the centre (0..255)
    double tilt = 0;  // rows the centre moves over the frame's width
};

// The grey level of pixel (x, y) of a frame `frameWidth` columns wide.
int LaserLinePixel(const LaserLineShape& shape, int x, int y, int frameWidth);
// Fills the whole frame (rows `width` bytes apart).
void FillLaserLine(const LaserLineShape& shape, unsigned char* pixels, int width, int height);
// The frame as the grabber's snap image.
SnapImage LaserLineFrame(const LaserLineShape& shape);

} // namespace kyv::sim
