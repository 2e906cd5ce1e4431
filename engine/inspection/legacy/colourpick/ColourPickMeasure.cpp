/*
 * Measures the colour of a box and either stores it in the pick list or names it from the list.
 * Both paths take two readings: channel means from a profile through the whole box, and hue,
 * saturation and lightness from the box's last row in the image planes. Picking writes the
 * readings and the current component's name and type into the shared list; naming hands them to
 * the nearest-colour search.
 */
#include "engine/inspection/legacy/colourpick/ColourPickMeasure.h"

#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/colourpick/ColourPickList.h"
#include "engine/inspection/links/OlderClassifierLink.h"

#include "engine/frame/log/Console.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/analysis/VectorStatistics.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace
{

constexpr int kPickBoxColour = 4;

// A size of 0 or less becomes 1, so the profile buffers hold at least one value; 5000 becomes
// 1280, which bounds their allocation.
int HoldBoxSize(int size)
{
    return std::clamp(size, 1, kColourBoxLimit);
}

} // namespace

bool measure_box_colour_means(int cx, int cy, int w, int h, BoxColourMeans& means, bool draw)
{
    // Cleared first, so that a caller who goes on after false works with zeros and not with an
    // earlier box's values.
    means = BoxColourMeans{};
    w = HoldBoxSize(w);
    h = HoldBoxSize(h);
    // The profile runs along the longer side, and a square box counts as horizontal. With w 20 and
    // h 60, n is 60: samples start at cy - 30 and 20 is passed as the width across.
    const bool vertical = h > w;
    const int n = vertical ? h : w;
    std::vector<int> red(static_cast<std::size_t>(n)), green(red.size()), blue(red.size());
    const bool measured =
        vertical ? older_classifier_link().ProfilesOfImages(false, cx, cy - h / 2, h, red.data(),
                                                            green.data(), blue.data(), 1, w)
                 : older_classifier_link().ProfilesOfImages(true, cx - w / 2, cy, w, red.data(),
                                                            green.data(), blue.data(), 1, h);
    // Drawn before the result is tested, so the box shows on the display even when no profile
    // could be taken.
    if (draw)
    {
        display_set_colour(kPickBoxColour);
        display_box(cx - w / 2, cy - h / 2, cx - w / 2 + w, cy - h / 2 + h);
    }
    if (!measured)
        return false;
    int third = 0;
    int_vector_mean_sigma(red.data(), n, 1, &means.red, &means.redSigma, &third);
    int_vector_mean_sigma(green.data(), n, 1, &means.green, &means.greenSigma, &third);
    int_vector_mean_sigma(blue.data(), n, 1, &means.blue, &means.blueSigma, &third);
    return true;
}

BoxHsl measure_box_last_row_hsl(int cx, int cy, int w, int h)
{
    BoxHsl hsl;
    w = HoldBoxSize(w);
    h = HoldBoxSize(h);
    // Without both planes or with an empty image the result stays all zero, as it does for a box
    // wholly outside the image.
    if (vram == nullptr || vram2 == nullptr || XS <= 0 || YS <= 0)
        return hsl;
    const int top = cy - h / 2;
    // With cy 100 and h 20 the box covers rows 90 to 109; in an image of 105 rows, row 104 is read
    // instead. A box starting below the image ends up with lastRow above top and is refused.
    const int lastRow = std::min(top + h - 1, YS - 1);
    if (lastRow < 0 || lastRow < top)
        return hsl;
    // The columns are the half-open range x0 to x1 clipped to the image: cx 5 and w 20 give -5 to
    // 15, cut to 0 to 15, so 15 pixels are read.
    const int x0 = std::max(cx - w / 2, 0);
    const int x1 = std::min(cx - w / 2 + w, XS);
    if (x1 <= x0)
        return hsl;
    const std::size_t n = static_cast<std::size_t>(x1 - x0);
    std::vector<int> red(n), green(n), hue(n), saturation(n), lightness(n);
    // Rows lie image_pitch apart in memory, which need not equal the visible width XS.
    const std::size_t row =
        static_cast<std::size_t>(lastRow) * static_cast<std::size_t>(image_pitch);
    for (std::size_t i = 0; i < n; ++i)
    {
        red[i] = vram[row + static_cast<std::size_t>(x0) + i];
        green[i] = vram2[row + static_cast<std::size_t>(x0) + i];
    }
    // Each pixel is converted before averaging, so the results are means of the pixels' hues, not
    // the hue of the mean colour.
    rg_to_hsl_arrays(red.data(), green.data(), hue.data(), saturation.data(), lightness.data(),
                     static_cast<int>(n));
    int sigma = 0, third = 0;
    int_vector_mean_sigma(hue.data(), static_cast<int>(n), 1, &hsl.hue, &sigma, &third);
    int_vector_mean_sigma(saturation.data(), static_cast<int>(n), 1, &hsl.saturation, &sigma,
                          &third);
    int_vector_mean_sigma(lightness.data(), static_cast<int>(n), 1, &hsl.lightness, &sigma, &third);
    return hsl;
}

int train_colour_pick_entry(int cx, int cy, int w, int h)
{
    ColourPickList& list = colour_pick_list();
    // Tested before anything is written, so a refused pick leaves the list as it was. Picks of s
    // devices are held to this limit too, since they also raise count.
    if (list.count >= kColourPickMainEntries)
    {
        ConsolePrintf("\nError: Colour List is Full at %d colours\n", list.count);
        return -1;
    }
    const CurrentComponent& device = scan_context().road.component;
    // Only a small s selects the s list; an empty name or a capital S goes to the main list.
    const bool sList = !device.name.empty() && device.name[0] == 's';
    // The picked entry is numbered by the picks, which the main list's count
    // is held equal to; the s list's picks by its own count, so that its
    // entries stay together.
    const int pickIndex =
        std::clamp(sList ? list.sCount : list.picked, 0, kColourPickMainEntries - 1);
    ColourPickEntry& entry = list.entries[static_cast<std::size_t>(list.count)];
    // The clamp keeps each index inside its own half: an s device with sCount 2 writes entry 1002,
    // another device with picked 7 writes entry 7.
    ColourPickEntry& picked =
        list.entries[static_cast<std::size_t>((sList ? kColourPickMainEntries : 0) + pickIndex)];
    ++list.count;
    BoxColourMeans means;
    measure_box_colour_means(cx, cy, w, h, means, true);
    entry.values[1] = means.blue;
    entry.sigmas = {means.redSigma, means.greenSigma, means.blueSigma};
    picked.red = means.red;
    picked.green = means.green;
    const BoxHsl hsl = measure_box_last_row_hsl(cx, cy, w, h);
    picked.hue = hsl.hue;
    picked.saturation = hsl.saturation;
    picked.lightness = hsl.lightness;
    picked.name = device.name.substr(0, kColourPickNameRoom);
    picked.type = device.type.substr(0, kColourPickNameRoom);
    if (sList)
        ++list.sCount;
    // Raised for s picks as well, in step with count.
    ++list.picked;
    ++list.changed;
    return list.count;
}

int name_box_colour(int cx, int cy, int w, int h)
{
    BoxColourMeans means;
    measure_box_colour_means(cx, cy, w, h, means, false);
    const BoxHsl hsl = measure_box_last_row_hsl(cx, cy, w, h);
    // All six arguments are ints and green comes last, after lightness; a swapped pair would
    // compile and quietly name the wrong colour.
    return nearest_colour_name(means.red, means.blue, hsl.hue, hsl.saturation, hsl.lightness,
                               means.green);
}
