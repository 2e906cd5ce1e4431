// Colour rulers.

#include "engine/inspection/legacy/algorithms/ColourRulers.h"

#include "engine/inspection/legacy/algorithms/BoxPrimitives.h"
#include "engine/inspection/legacy/board/ViewScan.h"
#include "engine/inspection/links/OlderClassifierLink.h"

#include "engine/frame/links/FeatureOff.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/legacy/analysis/ClippedRulers.h"
#include "engine/image/legacy/analysis/ImageAccess.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/image/links/OlderImageLinks.h"

#include <algorithm>
#include <vector>

// Starts at 0, so the rulers are plain until a mode is set. Each ruler call reads it once at its
// start.
int current_colour_main_mode_h = 0;

namespace
{

// Decides which plain ruler is used whenever the colour combination is not; the combination itself
// does not depend on it.
enum class RulerKind
{
    Clipped,
    Unclipped
};

int PlainRuler(bool horizontal, RulerKind kind, int x, int y, int n, int* out, int direction,
               int step, int band)
{
    if (kind == RulerKind::Clipped)
        return horizontal ? get_h_ruler_clipped(x, y, n, out, direction, step, band)
                          : get_v_ruler_clipped(x, y, n, out, direction, step, band);
    return horizontal ? get_h_ruler(x, y, n, out, direction, step, band)
                      : get_v_ruler(x, y, n, out, direction, step, band);
}

// Hue (or saturation) of the three profiles into out; false when the
// colour conversion is not there.
bool ColourRulerHsl(const std::vector<int>& p1, const std::vector<int>& p2,
                    const std::vector<int>& p3, int mode, int n, int* out)
{
    // The conversion delivers all three channels at once, so lightness needs a buffer although it
    // is not used.
    std::vector<int> hue(p1.size()), saturation(p1.size()), lightness(p1.size());
    // Returns before out is touched, so the caller can still fill it with a plain ruler.
    if (!older_image_services().RgbToHsl(p1.data(), p2.data(), p3.data(), hue.data(),
                                         saturation.data(), lightness.data(), n))
        return false;
    for (int i = 0; i < n; ++i)
    {
        const auto k = static_cast<std::size_t>(i);
        // Mode 7 takes saturation and the others take hue. In mode 9 a saturation of 200 or more
        // writes 50 in place of the hue, while 199 keeps the hue.
        if (mode == 7)
            out[i] = saturation[k];
        else if (mode == 9 && saturation[k] >= 200)
            out[i] = 50;
        else
            out[i] = hue[k];
    }
    return true;
}

// The three profiles combined by the colour mode; false when the mode needs
// a conversion that is not there.
bool CombineColourProfiles(const std::vector<int>& p1, const std::vector<int>& p2,
                           const std::vector<int>& p3, int mode, int n, int* out)
{
    const std::vector<int>* first = nullptr;
    const std::vector<int>* second = nullptr;
    // Modes 10 to 15 only pick an ordered pair of planes here and share the subtraction below.
    // Modes 10 and 12 use the same pair with opposite signs, as do 11 and 14, and 13 and 15.
    switch (mode)
    {
    case 6:
    case 7:
    case 9:
        return ColourRulerHsl(p1, p2, p3, mode, n, out);
    case 10:
        first = &p1, second = &p2;
        break;
    case 11:
        first = &p1, second = &p3;
        break;
    case 12:
        first = &p2, second = &p1;
        break;
    case 13:
        first = &p2, second = &p3;
        break;
    case 14:
        first = &p3, second = &p1;
        break;
    case 15:
        first = &p3, second = &p2;
        break;
    default:
        for (int i = 0; i < n; ++i)
        {
            const auto k = static_cast<std::size_t>(i);
            // Integer mean: 10, 20 and 31 give 20.
            out[i] = (p1[k] + p2[k] + p3[k]) / 3;
        }
        return true;
    }
    for (int i = 0; i < n; ++i)
        out[i] = (*first)[static_cast<std::size_t>(i)] - (*second)[static_cast<std::size_t>(i)];
    return true;
}

// Tries the colour combination and falls back to the plain ruler at each point where something it
// needs is absent. out is written by the combination only once its inputs are ready, so a fallback
// starts afresh.
int ColourRuler(bool horizontal, RulerKind kind, int x, int y, int n, int* out, int direction,
                int step, int band)
{
    const int mode = current_colour_main_mode_h;
    // A null buffer is also passed to the plain ruler, since the combination would write through
    // it.
    if (mode <= 5 || do_colour == 0 || out == nullptr)
        return PlainRuler(horizontal, kind, x, y, n, out, direction, step, band);
    // The cap also holds for the fallbacks below: a request for 3000 samples becomes 2048 even if
    // the plain ruler ends up reading them. Callers should go by the returned count.
    n = std::min(n, kColourRulerMaximum);
    // Must come before the conversion to size_t, where a negative length would turn into a huge
    // allocation.
    if (n < 1)
        return 0;
    const auto size = static_cast<std::size_t>(n);
    std::vector<int> p1(size, 0), p2(size, 0), p3(size, 0);
    // Without the planes' profiles or the colour conversion the ruler reads
    // the current image alone.
    if (!older_classifier_link().ProfilesOfImages(horizontal, x, y, n, p1.data(), p2.data(),
                                                  p3.data(), step, band))
        return PlainRuler(horizontal, kind, x, y, n, out, direction, step, band);
    if (get_fast_flag() == 0)
    {
        // Half the width of the strip being read: band 5 with step 2 gives 4, since band / 2 drops
        // the fraction, and the box reaches 4 to each side of the line.
        const int half = step * (band / 2);
        display_set_colour(horizontal ? 4 : 6);
        if (horizontal)
            display_box(x, y - half, x + n, y + half);
        else
            display_box(x - half, y, x + half, y + n);
    }
    // Reached only when a hue or saturation mode lacks its conversion; the mean and the
    // differences cannot fail.
    if (!CombineColourProfiles(p1, p2, p3, mode, n, out))
    {
        KYV_FEATURE_OFF("colour ruler", "inspection", "colour conversion of the rulers");
        return PlainRuler(horizontal, kind, x, y, n, out, direction, step, band);
    }
    return n;
}

} // namespace

// Returns the sample count from the colour combination, or whatever the plain clipped ruler
// returns when that runs instead.
int get_h_ruler_colour(int x, int y, int n, int* out, int direction, int step, int band)
{
    return ColourRuler(true, RulerKind::Clipped, x, y, n, out, direction, step, band);
}

int get_v_ruler_colour(int x, int y, int n, int* out, int direction, int step, int band)
{
    return ColourRuler(false, RulerKind::Clipped, x, y, n, out, direction, step, band);
}

// Differs from get_h_ruler_colour only in its fallback, which is the unclipped plain ruler.
int get_h_ruler_colour_unclipped(int x, int y, int n, int* out, int direction, int step, int band)
{
    return ColourRuler(true, RulerKind::Unclipped, x, y, n, out, direction, step, band);
}

int get_v_ruler_colour_unclipped(int x, int y, int n, int* out, int direction, int step, int band)
{
    return ColourRuler(false, RulerKind::Unclipped, x, y, n, out, direction, step, band);
}
