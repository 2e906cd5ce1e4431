#pragma once
// The image steps of the 2-D paste inspection around the count: smoothing an
// image plane over a box, the marked paste-colour pixels of a colour view, and the diagnostic
// images it saves (names checked, under the installation folder).

#include "engine/inspection/links/OlderMeasuresLink.h"

#include <optional>
#include <string>

// The 3 x 3 filter (the cross filter when asked) over the box of image: the
// smoothing reads from (x1 - 1, y1 - 1) and writes (x1, y1) to (x2 + 1, y2 +
// 1).
void paste_smooth_image(unsigned char* image, int x1, int y1, int x2, int y2, bool cross);
// The region (rx1, ry1)-(rx2, ry2) of image smoothed, and only the box
// (bx1, by1)-(bx2, by2) of the result written back.
void paste_smooth_region(unsigned char* image, int bx1, int by1, int bx2, int by2, int rx1, int ry1,
                         int rx2, int ry2);
// The mean position (hundredths) of the scratch plane's pixels at 200 in
// the box, at least one pixel assumed.
void paste_marked_centroid(int x1, int y1, int x2, int y2, int* cx, int* cy);
// img/saved/<name>.<n>.<suffix>.pgm of the whole plane; false for a device
// name that is no plain file name, or a failed write (logged).
bool paste_save_plane(const unsigned char* image, const std::string& name, int n,
                      const char* suffix);
// tmp/4image_paste.ppm: the box of the three colour planes.
bool paste_save_colour_test_image(int x1, int y1, int x2, int y2);
