#pragma once
// Presence of a soldered chip after reflow (the change between the two
// images in its joint zones) and after wave soldering (a resistor's pads
// beyond its ends, a capacitor's darkest point in the middle of its body),
// and the nine-value feature vector of the chip classifier. The chip's
// axis runs along x at 90 and 270 degrees; "along" and "across" are the
// chip's centre in pixels on and across that axis. The type's values come
// from the dispatch's geometry.

#include "engine/components/classifier/MvcDatabase.h"

#include <array>
#include <string>

// The two joint zones' mean and sigma of |vram2 - vram| (written into
// vram3 over the zones).
struct JointZoneMeasures
{
    int mean1 = 0, mean2 = 0, sigma1 = 0, sigma2 = 0;
};

// 200 less the two joint zones' mean differences; 0 without the third plane
// (logged). The zones' measures into zones when given.
int post_chip_presence(int x1, int y1, int x2, int y2, int ori, JointZoneMeasures* zones = nullptr);

// Resistors (type names beginning with 'r'): 250 less the mean grey of the
// two pads beyond the body's ends; capacitors ('c'): the darkest smoothed
// grey along the axis over the middle quarter of the box; others 0.
int wave_chip_presence(const std::string& type, int x1, int y1, int x2, int y2, int along,
                       int across, int ori);

inline constexpr int kChipPostFeatures = 9;
using ChipPostVector = std::array<int, kMvcVectorValues>;

// The nine values at the chip's centre: the darkest point of the middle two
// thirds of the body, the positions x100 of the strongest rise and fall in
// either half of the body's profile, and the joint zones' means and sigmas.
// The count, 9.
int chip_feature_vector(int x1, int y1, int x2, int y2, int along, int across, int ori,
                        ChipPostVector& values);
