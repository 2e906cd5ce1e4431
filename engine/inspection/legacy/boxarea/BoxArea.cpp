// The box area entry and its counts.

#include "engine/inspection/legacy/boxarea/BoxArea.h"

#include "engine/inspection/legacy/algorithms/BoxPrimitives.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ViewScan.h"

#include "engine/board/legacy/TruncateToInt.h"
#include "engine/board/legacy/editor/EditorState.h"
#include "engine/board/legacy/library/TypeMaintenance.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"
#include "engine/paste/calibration/Scales.h"

#include <algorithm>
#include <cmath>

namespace
{

// Measures how much of a component box is bright or dark, and how far the centroid of that area
// lies from the expected place. box_area_entry chooses a ramp-weighted count, a count outside an
// inner box or a plain threshold count, according to the camdata settings and whether a body size
// is given. The count becomes a presence value, and only a part that passes the presence check
// gets offsets from the centroid. The ramp and outside counts also feed a shared histogram, and
// the ramp count overwrites the pixels it counts.
constexpr int kHistogramWeight = 10;
constexpr int kRampMarkValue = 2;
constexpr int kEditorMarkValue = 3;
constexpr int kInnerBoxColour = 4;
constexpr int kRampSpan = 100;
constexpr int kReferenceMinimumArea = 100;
constexpr int kPresentPerMille = 50;
constexpr double kPi = 3.14159;

// The box held inside the image; false when nothing of it is left.
bool ClipBox(int& x1, int& y1, int& x2, int& y2)
{
    if (vram == nullptr)
        return false;
    ClampRectangleToImage(x1, y1, x2, y2);
    return x1 < x2 && y1 < y2;
}

unsigned char& PixelAt(int x, int y)
{
    return vram[static_cast<std::size_t>(y) * static_cast<std::size_t>(image_pitch) +
                static_cast<std::size_t>(x)];
}

// Weighted (or plain) sums of the counted pixels' places.
struct Centroid
{
    // The sums are 64-bit because weight times place grows fast: a 1000 x 1000 box at weight 100
    // passes 32 bits. If only zero-weight pixels were added, sum is still 0 and Give falls back to
    // the corner.
    long long sum = 0, sx = 0, sy = 0;
    void Add(int x, int y, long long weight)
    {
        sum += weight;
        sx += weight * x;
        sy += weight * y;
    }
    // x 100, or the corner x 100 when nothing counted.
    void Give(int x1, int y1, int* cx, int* cy) const
    {
        *cx = sum > 0 ? static_cast<int>(sx * 100 / sum) : x1 * 100;
        *cy = sum > 0 ? static_cast<int>(sy * 100 / sum) : y1 * 100;
    }
};

void AddToHistogram(int value)
{
    paste_histogram()[static_cast<std::size_t>(value)] += kHistogramWeight;
}

} // namespace

std::array<int, 256>& paste_histogram()
{
    static std::array<int, 256> histogram{};
    return histogram;
}

int ramp_weighted_count(int x1, int y1, int x2, int y2, int low, int* cx, int* cy, int /*fast*/,
                        int high)
{
    if (high < low)
        high = low + kRampSpan;
    // Kept from before the clipping, so an empty count gives the caller's corner and not the
    // clipped one.
    const int ox1 = x1, oy1 = y1;
    Centroid c;
    if (ClipBox(x1, y1, x2, y2))
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x)
            {
                unsigned char& pixel = PixelAt(x, y);
                // The value is copied before the pixel is marked, because the mark replaces the
                // grey level; a second count over the same pixels would read 2. With low 60 and
                // high 160, v = 110 weighs 50.
                const int v = pixel;
                AddToHistogram(v);
                if (v < low)
                    continue;
                // At high == low only v == low reaches here: the ramp's
                // start, weight 0.
                const int weight =
                    v > high ? 100 : (high > low ? (v - low) * 100 / (high - low) : 0);
                pixel = kRampMarkValue;
                c.Add(x, y, weight);
            }
    c.Give(ox1, oy1, cx, cy);
    return static_cast<int>(c.sum);
}

int count_outside_box(int x1, int y1, int x2, int y2, int ix1, int iy1, int ix2, int iy2, int thr,
                      int* cx, int* cy, int fast)
{
    const int ox1 = x1, oy1 = y1;
    Centroid c;
    if (fast == 0)
        display_set_colour(2);
    if (ClipBox(x1, y1, x2, y2))
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x)
            {
                const int v = PixelAt(x, y);
                AddToHistogram(v);
                // The edge of the inner box counts as outside. An inner box of 0, 0, 0, 0 makes
                // this true for every pixel, which is how box_area_entry counts the whole box.
                const bool outside = y <= iy1 || y >= iy2 || x <= ix1 || x >= ix2;
                const bool counted = (thr >= 1 && v >= thr) || (thr < 0 && v < -thr);
                if (!outside || !counted)
                    continue;
                if (fast == 0)
                    display_point(x, y);
                c.Add(x, y, 1);
            }
    if (fast == 0 && ix2 != 0)
    {
        display_set_colour(kInnerBoxColour);
        display_box(ix1, iy1, ix2, iy2);
    }
    c.Give(ox1, oy1, cx, cy);
    return static_cast<int>(c.sum);
}

int count_above_threshold(int x1, int y1, int x2, int y2, int thr, int* cx, int* cy, int fast)
{
    const int ox1 = x1, oy1 = y1;
    const bool mark = fast == 0 && in_database_editor();
    Centroid c;
    if (ClipBox(x1, y1, x2, y2))
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x)
            {
                unsigned char& pixel = PixelAt(x, y);
                // A threshold of 0 counts the whole box. Unlike the other two counts, this one
                // adds nothing to the histogram.
                if (static_cast<unsigned>(pixel) < static_cast<unsigned>(thr))
                    continue;
                if (mark)
                    pixel = kEditorMarkValue;
                c.Add(x, y, 1);
            }
    c.Give(ox1, oy1, cx, cy);
    return static_cast<int>(c.sum);
}

int pixels_to_microns_x_rounded(int pixels)
{
    // Adding 0.5 before truncating rounds non-negative values to the nearest: 12.6 becomes 13.1,
    // then 13.
    return TruncateToInt(pixels_to_microns_x(pixels) + 0.5);
}

int pixels_to_microns_y_rounded(int pixels)
{
    return TruncateToInt(pixels_to_microns_y(pixels) + 0.5);
}

int box_area_entry(int x1, int y1, int x2, int y2, int /*dsp*/, int ori, AlgResults& results)
{
    const CurTypeGeometry& g = scan_context().road.dispatch.geometry;
    const int fast = get_fast_flag();
    int w = 0, h = 0, cx = 0, cy = 0;
    box_size_and_centre(x1, y1, x2, y2, &w, &h, &cx, &cy);
    const int bodyX = TruncateToInt(g.bodyLengthX);
    const int bodyY = TruncateToInt(g.bodyLengthY);
    const int proc1 = g.camdata[0];
    const int proc2 = g.camdata[1];
    // A negative setting is taken as 0, since the bit tests would otherwise find flags set in a
    // value like -1.
    const int m = std::max(g.camdata[2], 0);
    const bool wholeBox = (m & 4) != 0;

    int centroidX = 0, centroidY = 0;
    double count = 0;
    int r = 0;
    // The ramp needs a span above 10: with proc1 = 100 it is used from proc2 = 111 on. The body
    // size plays no part in that count.
    if (m != 0 && proc1 + 10 < proc2)
    {
        const int sum =
            ramp_weighted_count(x1, y1, x2, y2, proc1, &centroidX, &centroidY, fast, proc2);
        // count keeps the fraction for the diameter while r drops it: a sum of 12345 gives 123.45
        // and 123.
        count = sum * 0.01;
        r = sum / 100;
    }
    else
    {
        if (g.bodyLengthX != 0 && g.bodyLengthY != 0 && !wholeBox)
            r = count_outside_box(x1, y1, x2, y2, cx - bodyX / 2, cy - bodyY / 2, cx + bodyX / 2,
                                  cy + bodyY / 2, proc1, &centroidX, &centroidY, fast);
        else if ((g.bodyLengthX == 0 || g.bodyLengthY == 0) && !wholeBox)
            r = count_above_threshold(x1, y1, x2, y2, proc1, &centroidX, &centroidY, fast);
        else
            r = count_outside_box(x1, y1, x2, y2, 0, 0, 0, 0, proc1, &centroidX, &centroidY, fast);
        count = r;
    }
    // The diameter of a circle of the same area, 2 * sqrt(count / pi): about 314 pixels give 20
    // pixels across, then scaled to microns by the x scale.
    const int diameter = TruncateToInt(2 * pixels_to_microns_x(std::sqrt(count / kPi)));
    if (fast == 0)
    {
        display_set_colour(m + 2);
        display_box(x1 + 1, y1 + 1, x2, y2);
        draw_cross(centroidX / 100, centroidY / 100);
    }

    // Cleared ahead of the presence checks, so an early return leaves no values from a previous
    // part in this range.
    for (int i = kResultEndOffset1; i <= kResultSkew; ++i)
        results[static_cast<std::size_t>(i)] = 0;
    const long long boxArea = static_cast<long long>(w) * h;
    if (wholeBox)
    {
        if ((m & 1) != 0)
            results[kResultSkew] = diameter;
        // A body area of 100 or less gives way to the box area. With a 40 x 20 body the reference
        // is 800: 60 counted pixels give 75 per mille and pass, 30 give 37 and do not.
        long long reference = static_cast<long long>(bodyX) * bodyY;
        if (reference <= kReferenceMinimumArea)
            reference = boxArea;
        results[kResultPresence] = reference > 0 ? static_cast<int>(r * 1000LL / reference) : 0;
        if (results[kResultPresence] < kPresentPerMille)
            return 1;
    }
    else
    {
        // presenceLimit is compared in the unit chosen here: microns of diameter with m & 2,
        // otherwise per cent of the box.
        results[kResultPresence] = (m & 2) != 0  ? diameter
                                   : boxArea > 0 ? static_cast<int>(r * 100LL / boxArea)
                                                 : 0;
        if (results[kResultPresence] < g.presenceLimit)
            return 1;
    }

    // The offsets: along the part (x at 0/180, y at 90/270) and across it.
    const int offsetX = (TruncateToInt(g.bodyOffsetX) + cx) * 100 - centroidX;
    // Expected centre less the centroid, in hundredths: cy = 50, a body offset of 2 and a centroid
    // of 5150 give 50, half a pixel.
    const int offsetY = (TruncateToInt(g.bodyOffsetY) + cy) * 100 - centroidY;
    const bool turned = ori == 90 || ori == 270;
    results[kResultEndOffset1] = turned ? offsetY : offsetX;
    results[kResultEndOffset2] = results[kResultEndOffset1];
    results[kResultAcrossOffset] = turned ? offsetX : offsetY;
    results[kResultSkew] = 0;
    return 1;
}
