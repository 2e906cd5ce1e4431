#pragma once
// The compact chip vectors of the chip classifier: the chip locator run on
// the grey and on the second image, and the classifier values of its
// feature blocks (the new set or the old), with a capacitor's brightness
// across its centre, classified as the chip's presence.

#include "engine/inspection/legacy/algorithms/AlgResults.h"

#include <array>

inline constexpr int kCompactChipFeatures = 8;
using CompactChipVector = std::array<int, kCompactChipFeatures>;

// Which set is built follows the chip classifier's flag
// (get_mvc_new_feature_set: the new one at start, the loaded database's
// statistics choose it).

// Builds and classifies the chosen compact vector of the box; the
// classifier's answer, unless -1, becomes the presence. 1.
int collect_chip_feature_vector(AlgResults& results, int x1, int y1, int x2, int y2,
                                int orientation, int cx, int cy, int dataSelector);
// The two forms (the vector is cleared first and left built); 0.
int collect_new_chip_feature_vector(AlgResults& results, int x1, int y1, int x2, int y2, int cx,
                                    int cy, int orientation, CompactChipVector& vector,
                                    const std::array<int, 4>& filter, int dataSelector);
int collect_old_chip_feature_vector(AlgResults& results, int x1, int y1, int x2, int y2, int cx,
                                    int cy, int orientation, CompactChipVector& vector,
                                    const std::array<int, 4>& filter, int dataSelector);
