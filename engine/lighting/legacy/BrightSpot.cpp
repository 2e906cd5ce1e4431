/*
 * Scans the box once, adding up weights and weighted positions of the pixels above the threshold,
 * and divides only at the end. The outputs get the box corner before any early return, so a caller
 * can read them whatever the result. The image buffer, its row pitch and its pixel step are shared
 * globals read on each call, so the image must not be replaced during a scan.
 */
#include "engine/lighting/legacy/BrightSpot.h"

#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace
{

// At the cap an 8-bit pixel can still pass the full-weight margin: 255 is more than 224 + 30 =
// 254.
constexpr int kBrightSpotThresholdCap = 224;
constexpr int kFullWeightMargin = 30;
constexpr int kFullWeight = 10;

} // namespace

int bright_spot_centroid(int x1, int y1, int x2, int y2, int threshold, int* cx100, int* cy100,
                         int unweighted, int mark)
{
    threshold = std::min(threshold, kBrightSpotThresholdCap);
    *cx100 = 100 * x1;
    *cy100 = 100 * y1;
    if (vram == nullptr)
        return 0;
    // Clipping can leave left > right or top > bottom; the loops then do nothing and the corner
    // and 0 stand.
    const int left = std::max(x1, 0);
    const int top = std::max(y1, 0);
    const int right = std::min(x2, XS - 1);
    const int bottom = std::min(y2, YS - 1);
    std::int64_t weights = 0;
    std::int64_t sumX = 0;
    std::int64_t sumY = 0;
    std::int64_t count = 0;
    int lastColour = -1;
    for (int y = top; y <= bottom; ++y)
    {
        const unsigned char* row = vram + static_cast<std::ptrdiff_t>(y) * image_pitch;
        for (int x = left; x <= right; ++x)
        {
            const int v = row[static_cast<std::ptrdiff_t>(x) * pixel_step];
            if (v <= threshold)
                continue;
            int weight = 1;
            // With threshold 100, values 101 and 102 weigh 0, 115 weighs 5, 130 weighs 10 and
            // anything brighter stays at 10.
            if (unweighted == 0)
                weight = v > threshold + kFullWeightMargin ? kFullWeight : (v - threshold) / 3;
            weights += weight;
            sumX += static_cast<std::int64_t>(weight) * x;
            sumY += static_cast<std::int64_t>(weight) * y;
            ++count;
            if (mark != 0)
            {
                // The colour is sent only when it changes from the last marked pixel.
                const int colour = unweighted != 0 ? threshold / 2 : weight / 2;
                if (colour != lastColour)
                    display_set_colour(colour);
                lastColour = colour;
                display_point(x, y);
            }
        }
    }
    // Guards the divisions below; it also catches a box whose bright pixels all weigh 0.
    if (weights <= 0)
        return 0;
    *cx100 = static_cast<int>(100 * sumX / weights);
    *cy100 = static_cast<int>(100 * sumY / weights);
    // The division truncates: a single pixel of weight 5 gives 0 although its centroid has been
    // set.
    return static_cast<int>(unweighted != 0 ? count : weights / 10);
}
