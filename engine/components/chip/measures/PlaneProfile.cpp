/*
 * Builds a grey profile from a plane given by the caller, averaging several parallel lines for
 * each sample and checking every pixel against the image bounds.
 */
#include "engine/components/chip/measures/PlaneProfile.h"

#include "engine/image/display/ImagePlanes.h"

#include <algorithm>
#include <cstddef>

std::vector<int> plane_profile(const unsigned char* plane, bool alongX, int x, int y, int n,
                               int step, int count)
{
    if (plane == nullptr || n < 1)
        return {};
    std::vector<int> out(static_cast<std::size_t>(n), 0);
    count = std::max(count, 1);
    step = std::max(step, 1);
    const int first = -(count / 2) * step;
    for (int i = 0; i < n; ++i)
    {
        long long sum = 0;
        int inside = 0;
        for (int k = 0; k < count; ++k)
        {
            const int px = alongX ? x + i : x + first + k * step;
            const int py = alongX ? y + first + k * step : y + i;
            // Skipped pixels are not counted either, so a band partly outside the image is not
            // darkened.
            if (px < 0 || px >= XS || py < 0 || py >= YS)
                continue;
            sum += plane[static_cast<std::size_t>(py) * static_cast<std::size_t>(image_pitch) +
                         static_cast<std::size_t>(px)];
            ++inside;
        }
        out[static_cast<std::size_t>(i)] = inside > 0 ? static_cast<int>(sum / inside) : 0;
    }
    return out;
}
