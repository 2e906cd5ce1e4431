#pragma once
// Grey profiles of any older image plane (the displayed image gram, the
// second plane), where the rulers of the image library read only the
// current grey image. Planes are XS x YS bytes, rows image_pitch apart.

#include <vector>

// n samples from (x, y) along x (alongX) or y, each the mean of `count`
// lines `step` apart centred on the line; pixels outside the image are left
// out of a sample's mean (0 when none is inside). Empty for n below 1 or
// without the plane.
std::vector<int> plane_profile(const unsigned char* plane, bool alongX, int x, int y, int n,
                               int step, int count);
