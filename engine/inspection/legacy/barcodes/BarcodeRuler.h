#pragma once
// The best of ten parallel rulers across a label box of the current image:
// each ruler's grey profile turned into an edge profile (lag-2 difference,
// four three-sample sums) and scored by its summed edge strength.

#include <vector>

struct BarcodeRulerChoice
{
    std::vector<int> profile; // the winner's edge profile
    int score = 0;            // its summed |edge| per sample
    int position = 0;         // its row (ori 0) or column
};

// Rulers along rows (ori 0) or columns (any other ori) of the box
// (left, top, width, height), at most maxSamples long.
BarcodeRulerChoice best_barcode_ruler(int left, int top, int width, int height, int ori,
                                      int maxSamples);

// The edge profile of a grey profile: value[i] - value[i - 2] (the first
// two 0), smoothed four times by the three-sample sum.
std::vector<int> barcode_edge_profile(const std::vector<int>& grey);
