/*
 * Turns the surroundings of three already located pins into a presence value that the classifier
 * may override. The entry function picks one of two paths: the single plane compares pin, pad and
 * body greys, the two planes compare the pads of both images and add centroid offsets. Each path
 * halves the type's lengths to get its boxes, stores a measured presence, then classifies its
 * vector and overwrites that presence only when the type is known. The single-plane path also
 * copies offsets [1] to [3] out of the results, so they have to be filled in beforehand.
 */
#include "engine/components/transistor/PinPadFeatures.h"

#include "engine/components/chip/measures/BoxStatistics.h"
#include "engine/components/classifier/MvcClassify.h"
#include "engine/components/pads/PadClassification.h"

#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/frame/log/Logger.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ViewScan.h"

#include <algorithm>
#include <string>

namespace
{

constexpr kyv::log::Logger kPinPadLog("inspection", LOG_LEVEL_GENERAL);
// The test is strict: a pixel of 150 is not bright, one of 151 is.
constexpr int kBrightLevel = 150;
// Zero-based index into the extra values, hence 4 for value 5.
constexpr int kExtraMaskValue = 4; // EXTRA_p value 5

int Verdict(const TransistorVector& v, int presence)
{
    const CurrentComponent& c = scan_context().road.component;
    return mvc_classify(v.data(), kTransistorFeatures, c.name, c.type, presence);
}

// Adds the box corner to the relative pin positions and works in image coordinates from there on.
// The pad boxes are shifted by the pad offset, the lead boxes are not.
int SinglePlane(int padX, int padY, int ori, int x1, int y1, int x2, int y2, const PinTriple& at,
                AlgResults& r)
{
    const CurTypeGeometry& g = scan_context().road.dispatch.geometry;
    PinTriple points{};
    for (std::size_t i = 0; i < at.size(); ++i)
        points[i] = {x1 + at[i].x, y1 + at[i].y};
    // Half lengths round down: a lead length of 9 gives 4, so the box runs from x - 4 to x + 4.
    const int lx = g.leads[0] / 2;
    const int ly = g.leads[1] / 2;
    const PinBoxStats pins = pin_box_stats(points, lx, ly, 2);
    PinBoxStats pads;
    const int px = g.pads[0] / 2;
    const int py = g.pads[1] / 2;
    // Subtracting the lead box needs a pad that is larger in both directions. If either length is
    // equal or smaller, the whole pad box is measured instead.
    const bool ring = g.pads[0] > g.leads[0] && g.pads[1] > g.leads[1];
    // pin_box_stats has left its own colour set, so the pad colour is chosen again here.
    display_set_colour(1);
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        const int x = points[i].x + padX;
        const int y = points[i].y + padY;
        if (!ring)
        {
            box_mean_sigma(x - px, y - py, x + px, y + py, &pads.mean[i], &pads.sigma[i]);
            continue;
        }
        // The ring round the lead: the pad box's histogram less the lead box's.
        box_histogram_difference_stats(x - px, y - py, x + px, y + py, points[i].x - lx,
                                       points[i].y - ly, points[i].x + lx, points[i].y + ly,
                                       &pads.mean[i], &pads.sigma[i]);
        // Only the first ring is outlined, which is the centre pin because the caller lists it
        // first. The colour goes back to 1 for the pads that follow.
        if (i == 0 && get_fast_flag() == 0)
        {
            display_set_colour(5);
            display_box(x - px, y - py, x + px, y + py);
            display_set_colour(1);
        }
    }
    // Bright or uneven pins raise the value and bright pads lower it: a pin mean of 120, a pin
    // sigma of 15 and a pad mean of 90 give 45.
    r[kResultPresence] = pins.MeanAverage() + pins.SigmaAverage() - pads.MeanAverage();
    int bodyMean = 0, bodySigma = 0;
    transistor_body_stats((x1 + x2) / 2, (y1 + y2) / 2, x2 - x1, y2 - y1, angle_is_90_or_270(ori),
                          &bodyMean, &bodySigma);
    const TransistorVector v = transistor_feature_vector(r, pins, bodyMean, bodySigma, pads);
    // The measured presence is an input to the classifier, so it must be stored before this call.
    // It stays as the result when the type is unknown.
    const int verdict = Verdict(v, r[kResultPresence]);
    if (verdict != kMvcUnknownType)
        r[kResultPresence] = verdict;
    return 0;
}

// The offset x100 of the pin from the centroid of the bright pixels of its
// box (marked), x then y; 0 without any.
std::pair<int, int> BrightCentroidOffset(PinPoint pin, int px, int py)
{
    // The limits are inclusive, hence XS - 1 and YS - 1. A box wholly outside the image leaves the
    // loops empty and ends as {0, 0}.
    const int xa = std::max(pin.x - px, 0);
    const int xb = std::min(pin.x + px, XS - 1);
    const int ya = std::max(pin.y - py, 0);
    const int yb = std::min(pin.y + py, YS - 1);
    long long sx = 0, sy = 0, count = 0;
    const bool mark = get_fast_flag() == 0;
    for (int y = ya; y <= yb; ++y)
        for (int x = xa; x <= xb; ++x)
        {
            if (vram[static_cast<std::size_t>(y) * static_cast<std::size_t>(image_pitch) +
                     static_cast<std::size_t>(x)] <= kBrightLevel)
                continue;
            sx += x;
            sy += y;
            ++count;
            if (mark)
                display_point(x, y);
        }
    // Avoids dividing by zero. The result is the same as for a bright area centred exactly on the
    // pin.
    if (count == 0)
        return {0, 0};
    // Scaling before the division keeps hundredths of a pixel. With the pin at 50 and bright
    // pixels at 51, 52 and 52 the result is 5000 - 15500 / 3 = -166, so negative means the bright
    // area lies to the right or below.
    return {static_cast<int>(100 * pin.x - 100 * sx / count),
            static_cast<int>(100 * pin.y - 100 * sy / count)};
}

// Fills the vector in a layout of its own, not that of transistor_feature_vector: four groups of
// three pad statistics, then three pairs of offsets. It reads vram2 without a check, so the caller
// must have made sure of it.
int TwoPlanes(int padX, int padY, const PinTriple& at, AlgResults& r)
{
    const CurTypeGeometry& g = scan_context().road.dispatch.geometry;
    const int px = g.pads[0] / 2;
    const int py = g.pads[1] / 2;
    TransistorVector v{};
    int greyMean = 0, greySigma = 0, secondMean = 0;
    display_set_colour(1);
    for (std::size_t i = 0; i < at.size(); ++i)
    {
        const int x = at[i].x + padX;
        const int y = at[i].y + padY;
        int grey[3] = {}, second[3] = {};
        // The statistics read the planes unchecked: the box is held inside.
        const int xa = std::clamp(x - px, 0, XS);
        // Using xa as the lower bound keeps the ends in order. With XS = 640, x = 650 and px = 5
        // both ends become 640, a box of no width.
        const int xb = std::clamp(x + px, xa, XS);
        const int ya = std::clamp(y - py, 0, YS);
        const int yb = std::clamp(y + py, ya, YS);
        pad_grey_stats(vram, xa, ya, xb, yb, grey);
        pad_grey_stats(vram2, xa, ya, xb, yb, second);
        if (get_fast_flag() == 0)
            display_box(x - px, y - py, x + px, y + py);
        v[i] = grey[0];
        v[3 + i] = grey[1];
        v[6 + i] = second[0];
        v[9 + i] = second[1];
        greyMean += grey[0];
        greySigma += grey[1];
        secondMean += second[0];
        const auto [dx, dy] = BrightCentroidOffset({x, y}, px, py);
        // The pairs follow one another: 12 and 13 for the first pin, 14 and 15 for the second, 16
        // and 17 for the third.
        v[12 + 2 * i] = dx;
        v[13 + 2 * i] = dy;
    }
    // Each sum is divided on its own and rounds separately: sums of 302, 31 and 181 give 100 + 10
    // - 60 = 50.
    r[kResultPresence] = greyMean / 3 + greySigma / 3 - secondMean / 3;
    // The type's feature mask holds for this classification only.
    const int previous = set_mvc_feature_mask(
        transistor_feature_mask(g.extra[static_cast<std::size_t>(kExtraMaskValue)]));
    const int verdict = Verdict(v, r[kResultPresence]);
    // The mask outlives this call, so no return may come between setting and restoring it, or
    // later classifications would use this type's mask.
    set_mvc_feature_mask(previous);
    if (verdict != kMvcUnknownType)
        r[kResultPresence] = verdict;
    return 0;
}

} // namespace

// Returns 0 whether or not anything was measured; the outcome is in results[0].
int transistor_pin_pad_features(int padOffsetX, int padOffsetY, int ori, int x1, int y1, int x2,
                                int y2, PinPoint p1, PinPoint p2, PinPoint p3, AlgResults& results,
                                PinPadVariant variant)
{
    kPinPadLog.Entering("transistor_pin_pad_features", "variant %d", static_cast<int>(variant));
    // TwoPlanes would read the missing plane. Leaving here keeps the results as they were.
    if (variant == PinPadVariant::TwoPlanes && vram2 == nullptr)
    {
        kPinPadLog.Exiting("transistor_pin_pad_features", "no second image: nothing measured");
        return 0;
    }
    // The single plane lists the centre pin first, the two planes the pins
    // in their order.
    const int result =
        variant == PinPadVariant::SinglePlane
            ? SinglePlane(padOffsetX, padOffsetY, ori, x1, y1, x2, y2, {p3, p1, p2}, results)
            : TwoPlanes(padOffsetX, padOffsetY, {p1, p2, p3}, results);
    kPinPadLog.Exiting("transistor_pin_pad_features", "presence %d", results[kResultPresence]);
    return result;
}
