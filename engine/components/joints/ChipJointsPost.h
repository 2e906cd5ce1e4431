#pragma once
// The joint check of a soldered chip whose place is known: at each end a
// window beyond the body over the pad, the share of it that joint pixels
// fill, the window slid outward when it falls short, and the failed joints
// counted into the results. A threshold t selects the joint pixels: t >= 0
// those at or above t, t < 0 those below -t. Images are the older planes
// (XS x YS, rows image_pitch apart). Board scan thread only.

#include "engine/inspection/legacy/algorithms/AlgResults.h"

#include <string>

// A joint window: columns x0 .. x1 - 1, rows y0 .. y1 - 1.
struct JointWindow
{
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

inline constexpr int kMaxJointSlideProfile = 64;

// Failed joints (0, 1 or 2), also stored in the solder-joint word; presence
// 0 when a chip type ('r' or 'c') fills both windows below two thirds of the
// limit (the current type's THRESH value 1). 0 without any work when the
// type has no pad lengths. Windows from the box, the type's body and pad
// values and the offsets already in results; show draws the fills.
int chip_joint_inspect_post(const std::string& type, int x0, int y0, int x1, int y1, int threshold,
                            int ori, int show, AlgResults& results);

// The fill percentage of the window (clamped to the image); at or below the
// limit and with shift > 0 the window first slides outward ('n', 'e', 's',
// 'w') by up to shift - 1 pixels to the place its joint pixels fill best. A
// window of no area fills 0.
int measure_joint_window(const unsigned char* image, const JointWindow& window, char direction,
                         int shift, int threshold, int limit, bool mark);

// Joint pixels of the box (cut to the image); with mark each is written as
// 5 into gram and the box is outlined in colour 4.
int count_box_pixels(const unsigned char* image, int x0, int y0, int x1, int y1, int threshold,
                     bool mark);
// Joint pixels among length pixels from (x, y) along the row or the column,
// the run cut to the image.
int count_row_run(const unsigned char* image, int x, int y, int length, int threshold);
int count_column_run(const unsigned char* image, int x, int y, int length, int threshold);

// Thins the joint pixels of the window (cut to the image) in place: one
// whose right or lower neighbour is no joint pixel becomes the nearest
// value that is none. The number of pixels changed.
int thin_joint_window(unsigned char* image, int x0, int y0, int x1, int y1, int threshold);
