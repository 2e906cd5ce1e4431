/*
 * Assembles the integers that describe a three-pin transistor to the classifier, along with their
 * names and masks. The box functions supply grey means and sigmas, and transistor_feature_vector
 * puts them in fixed positions after the offsets. Names and masks go by position, so a change of
 * order has to be made in all of them. The box functions leave the display colour they set in
 * place.
 */
#include "engine/components/transistor/TransistorFeatures.h"

#include "engine/components/chip/measures/BoxStatistics.h"
#include "engine/components/classifier/MvcFeatureNames.h"
#include "engine/components/classifier/MvcLoad.h"
#include "engine/image/display/DisplayApi.h"

#include <algorithm>
#include <string>

namespace
{

// The type letter whose names the classifier gives the transistor's
// features.
constexpr const char* kTransistorLetter = "t";

} // namespace

void print_transistor_feature_names(std::FILE* file)
{
    if (file == nullptr)
        return;
    for (int i = 0; i < kTransistorFeatures; ++i)
    {
        // The copy guarantees the terminating null that %4s relies on.
        const std::string name(mvc_feature_name(kTransistorLetter, i));
        std::fprintf(file, "%4s ", name.c_str());
    }
}

void get_transistor_feature_name(int index, char* buffer, std::size_t size)
{
    if (buffer == nullptr || size == 0)
        return;
    // The index is tested first, so the classifier is never asked for a name outside the range.
    const std::string name(index >= 0 && index < kTransistorFeatures
                               ? mvc_feature_name(kTransistorLetter, index)
                               : std::string_view("x"));
    std::snprintf(buffer, size, "%s", name.c_str());
}

int transistor_feature_mask(int extraValue5)
{
    // In the two-plane vector positions 12 to 17 hold the centroid offsets. There 1 drops the
    // third pin's pair, 2 keeps only that pair and 3 drops all of them.
    switch (extraValue5)
    {
    case 1:
        return bit_string_to_mask("111111111111111100");
    case 2:
        return bit_string_to_mask("111111111111000011");
    case 3:
        return bit_string_to_mask("111111111111000000");
    default:
        return bit_string_to_mask("111111111111111111");
    }
}

PinBoxStats pin_box_stats(const PinTriple& points, int halfX, int halfY, int colour)
{
    PinBoxStats s;
    display_set_colour(colour);
    for (std::size_t i = 0; i < points.size(); ++i)
        box_mean_sigma(points[i].x - halfX, points[i].y - halfY, points[i].x + halfX,
                       points[i].y + halfY, &s.mean[i], &s.sigma[i]);
    return s;
}

void transistor_body_stats(int cx, int cy, int w, int h, bool acrossWide, int* mean, int* sigma)
{
    // The longer side of the box follows acrossWide: w = 60 and h = 30 give half sizes of 20 and 5
    // when it is set, else 10 and 10.
    const int hx = acrossWide ? w / 3 : w / 6;
    const int hy = acrossWide ? h / 6 : h / 3;
    display_set_colour(6);
    box_mean_sigma(cx - hx, cy - hy, cx + hx, cy + hy, mean, sigma);
}

TransistorVector transistor_feature_vector(const AlgResults& results, const PinBoxStats& pins,
                                           int bodyMean, int bodySigma, const PinBoxStats& pads)
{
    TransistorVector v{};
    v[0] = results[kResultEndOffset1];
    v[1] = results[kResultEndOffset2];
    v[2] = results[kResultAcrossOffset];
    std::copy(pins.mean.begin(), pins.mean.end(), v.begin() + 3);
    std::copy(pins.sigma.begin(), pins.sigma.end(), v.begin() + 6);
    v[9] = bodyMean;
    v[10] = bodySigma;
    std::copy(pads.mean.begin(), pads.mean.end(), v.begin() + 11);
    std::copy(pads.sigma.begin(), pads.sigma.end(), v.begin() + 14);
    // Signed difference of the two end offsets: 12 and -3 give 15, equal offsets give 0.
    v[17] = results[kResultEndOffset1] - results[kResultEndOffset2];
    return v;
}
