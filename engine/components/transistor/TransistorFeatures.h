#pragma once
// The three-pin transistor's feature vector for the chip classifier: its
// names, the feature masks a type's EXTRA_p value 5 chooses, and the grey
// statistics of the pin, pad and body boxes it is made of.

#include "engine/components/classifier/MvcDatabase.h"
#include "engine/inspection/legacy/algorithms/AlgResults.h"

#include <array>
#include <cstddef>
#include <cstdio>

inline constexpr int kTransistorFeatures = 18;
using TransistorVector = std::array<int, kMvcVectorValues>;

// Writes the 18 feature names, each as "%4s ".
void print_transistor_feature_names(std::FILE* file);
// The index's feature name into buffer (cut to its size), "x" outside 0 to
// 17.
void get_transistor_feature_name(int index, char* buffer, std::size_t size);
// The chip classifier's feature mask for EXTRA_p value 5: 1 all but the last
// two features, 2 the first twelve and the last two, 3 the first twelve,
// any other value all eighteen.
int transistor_feature_mask(int extraValue5);

struct PinPoint
{
    int x = 0;
    int y = 0;
};
using PinTriple = std::array<PinPoint, 3>;

// Grey means and sigmas of three boxes, in the order of their points.
struct PinBoxStats
{
    std::array<int, 3> mean{};
    std::array<int, 3> sigma{};
    int MeanAverage() const { return (mean[0] + mean[1] + mean[2]) / 3; }
    int SigmaAverage() const { return (sigma[0] + sigma[1] + sigma[2]) / 3; }
};

// Boxes of +- (halfX, halfY) about each point of the current grey image,
// drawn in the colour unless the inspection runs fast.
PinBoxStats pin_box_stats(const PinTriple& points, int halfX, int halfY, int colour);
// Mean and sigma of the body box (cx -+ w / 3, cy -+ h / 6) when acrossWide,
// else (cx -+ w / 6, cy -+ h / 3), drawn in colour 6.
void transistor_body_stats(int cx, int cy, int w, int h, bool acrossWide, int* mean, int* sigma);
// The vector: offsets [1], [2], [3], the pin means and sigmas, the body mean
// and sigma, the pad means and sigmas, [1] - [2]; zero after the 18.
TransistorVector transistor_feature_vector(const AlgResults& results, const PinBoxStats& pins,
                                           int bodyMean, int bodySigma, const PinBoxStats& pads);
