// Integer hue, saturation and lightness of RGB pixels.

#include "engine/inspection/legacy/colour/ColourModel.h"

#include <algorithm>

void rgb_to_hsl_arrays(const int* red, const int* green, const int* blue, int* hue, int* saturation,
                       int* lightness, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const int r = red[i];
        const int g = green[i];
        const int b = blue[i];
        const int mx = std::max({r, g, b});
        const int mn = std::min({r, g, b});
        // Greys leave here because the hue below divides by mx - mn, which would be zero.
        if (mx == mn)
        {
            hue[i] = 0;
            saturation[i] = 0;
            lightness[i] = mx & 255;
            continue;
        }
        const int l = (mx + mn) / 2;
        // The divisor cannot be zero once mx and mn differ. For 200, 100, 50: l = 125, d = 250, s
        // = 150 * 256 / 250 = 153 and hue = 50 / 150 * 42.5 = 14.
        const double d = l > 128 ? 512.0 - mn - mx : static_cast<double>(mx + mn);
        const int s = static_cast<int>(static_cast<double>(mx - mn) * 256.0 / d);
        const double delta = mx - mn;
        int h = 0;
        // Later tests replace earlier ones: ties between maxima go to blue,
        // then green.
        if (r == mx)
            h = static_cast<int>((g - b) / delta * 42.5);
        if (g == mx)
            h = static_cast<int>(((b - r) / delta + 2.0) * 42.5);
        if (b == mx)
            h = static_cast<int>(((r - g) / delta + 4.0) * 42.5);
        // With red the maximum and blue above green h is negative: 200, 50, 100 gives -14, which
        // the mask turns into 242.
        hue[i] = h & 255;
        saturation[i] = s & 255;
        lightness[i] = l & 255;
    }
}
