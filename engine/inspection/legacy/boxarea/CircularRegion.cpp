// The 'k' entry and its brightness decisions. The decisions read the second
// image where they are specified as copying it into the first and putting
// the first back afterwards: the same counts without touching either image.

#include "engine/inspection/legacy/boxarea/CircularRegion.h"

#include "engine/inspection/legacy/algorithms/BoxPrimitives.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ViewScan.h"
#include "engine/inspection/legacy/correlation/CorrelationEntries.h"
#include "engine/inspection/legacy/paste2d/Paste2d.h"

#include "engine/board/legacy/TruncateToInt.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/analysis/Histograms.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{

// Judges a round part by the darkness of an ellipse in the first image, and sets that presence to
// 0 when a comparison of the first and second images fails. circular_region_entry places the body
// box, then camdata[3] selects the whole body ellipse (0), a smaller one with a lead search (1),
// or a pad and lead search with a ring check (2). The comparisons count pixels above half of each
// image's own brightest value. They clip their own copies of the box, so the entry's box may reach
// past the image.
constexpr int kBodyBoxColour = 3;
constexpr int kEllipseColour = 2;
constexpr int kLeadColour = 5;
constexpr int kCrossHalf = 10;
constexpr int kGreyLevels = 256;

struct BodyBox
{
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int cx = 0, cy = 0, w = 0, h = 0;
};

// The box held inside an image both planes have; false when empty.
bool ClipToImage(const unsigned char* plane, int& x1, int& y1, int& x2, int& y2)
{
    if (plane == nullptr)
        return false;
    ClampRectangleToImage(x1, y1, x2, y2);
    return x1 < x2 && y1 < y2;
}

int PixelOf(const unsigned char* plane, int x, int y)
{
    return plane[static_cast<std::size_t>(y) * static_cast<std::size_t>(image_pitch) +
                 static_cast<std::size_t>(x)];
}

// Counts of a box region of one plane: its brightest pixel, and the pixels
// above (at or above) half of it.
struct HalfCounts
{
    int brightest = 0;
    int above = 0;
};

template <class InRegion>
HalfCounts CountAboveHalf(const unsigned char* plane, int x1, int y1, int x2, int y2, bool orEqual,
                          InRegion inRegion)
{
    HalfCounts c;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x)
            if (inRegion(x, y))
                c.brightest = std::max(c.brightest, PixelOf(plane, x, y));
    // Half is relative to this plane's own brightest pixel, so the first pass must finish before
    // counting starts. In an all-black region half is 0: orEqual then counts the whole region, the
    // strict test nothing.
    const int half = c.brightest / 2;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x)
            if (inRegion(x, y))
            {
                const int v = PixelOf(plane, x, y);
                c.above += orEqual ? (v >= half) : (v > half);
            }
    return c;
}

int EuclideanFloor(int dx, int dy)
{
    // The casts avoid integer overflow in the squares. Dropping the fraction widens a <= test: a
    // distance of 20.9 still passes a radius of 20.
    return static_cast<int>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
}

// 255 less the mean of the ellipse in vram.
int EllipseDarkness(int cx, int cy, int rx, int ry)
{
    std::vector<int> histogram(HISTOGRAM_BINS, 0);
    hist_ellipse(cx, cy, rx, ry, histogram.data(), 1);
    int mean = 0, sigma = 0;
    hist_mean_sigma(histogram.data(), kGreyLevels, &mean, &sigma);
    // A darker ellipse scores higher: a mean of 55 gives 200.
    return 255 - mean;
}

void DrawEllipse(int cx, int cy, int rx, int ry, int colour)
{
    if (get_fast_flag() != 0)
        return;
    display_set_colour(colour);
    display_ellipse(cx, cy, rx, ry);
}

// The lead ellipse found in vram (the centre left as it was when the
// correlation cannot be made), drawn with its outer ring.
void FindLead(const BodyBox& b, int dsp, const CurTypeGeometry& g, int* lcx, int* lcy)
{
    // The caller has to set the centre beforehand, because that value is kept and drawn when no
    // correlation can be made.
    find_ellipse_centre(b.x1, b.y1, b.x2, b.y2, dsp, lcx, lcy, g.leads[0], g.leads[1], vram);
    DrawEllipse(*lcx, *lcy, g.leads[0], g.leads[1], kLeadColour);
    DrawEllipse(*lcx, *lcy, g.leads[0] + g.leads[4], g.leads[1] + g.leads[4], kLeadColour);
}

} // namespace

int body_brightness_fails(int bx1, int by1, int bx2, int by2)
{
    // Without a second image, or with nothing of the box inside the image, there is nothing to
    // compare and the check does not fail the part.
    if (vram2 == nullptr || !ClipToImage(vram, bx1, by1, bx2, by2))
        return 0;
    const auto all = [](int, int) { return true; };
    const HalfCounts first = CountAboveHalf(vram, bx1, by1, bx2, by2, false, all);
    const HalfCounts second = CountAboveHalf(vram2, bx1, by1, bx2, by2, false, all);
    const int n = (bx2 - bx1) * (by2 - by1);
    const int b1 = first.above;
    const int b2 = second.above;
    // Three ways to fail: similar counts that are both under half the box, a smaller count in the
    // second image, or two black images. With n = 1000 and b1 = 300, b2 = 400 fails (100 < 150 and
    // 400 < 500), while b2 = 600 passes.
    return ((std::abs(b1 - b2) < b1 / 2 && std::max(b1, b2) < n / 2) || b2 < b1 ||
            (second.brightest == 0 && b1 < (n / 5) * 4))
               ? 1
               : 0;
}

int ring_brightness_fails(int bx1, int by1, int bx2, int by2, int pcx, int pcy, int lcx, int lcy,
                          int padX, int padY)
{
    if (vram2 == nullptr || !ClipToImage(vram, bx1, by1, bx2, by2))
        return 0;
    // Both limits are circles even for an oval pad: 30 x 24 gives an outer radius of 30 and an
    // inner one of min(15, 13) = 13. The outer is centred on the pad, the inner on the lead.
    const int outer = std::max(padX, padY);
    const int inner = std::min(padX / 3 + 5, padY / 3 + 5);
    const auto inRing = [&](int x, int y) {
        return EuclideanFloor(x - pcx, y - pcy) <= outer &&
               EuclideanFloor(x - lcx, y - lcy) > inner;
    };
    int ringPixels = 0;
    for (int y = by1; y < by2; ++y)
        for (int x = bx1; x < bx2; ++x)
            ringPixels += inRing(x, y) ? 1 : 0;
    const HalfCounts first = CountAboveHalf(vram, bx1, by1, bx2, by2, true, inRing);
    const HalfCounts second = CountAboveHalf(vram2, bx1, by1, bx2, by2, true, inRing);
    const int c1 = first.above;
    const int c2 = second.above;
    const int m = second.brightest;
    // The second image's count is used only if it is no smaller and that image is not black, since
    // a black ring counts all its pixels under the at-or-above test.
    const int o = c2 >= c1 && m > 0 ? c2 : c1;
    const bool similar = std::abs(c1 - c2) < c1 / 2;
    const bool dim = o < (ringPixels / 5) * 4;
    // For a ring of 1000 pixels with c1 = 400, c2 = 450 fails: the counts are similar and 500 >=
    // 450. c2 = 700 differs by 300, not under 200, and passes. An empty ring passes too.
    if (padX == padY)
        return ((similar && ringPixels / 2 >= o) || ((c2 == 0 || m == 0) && dim)) ? 1 : 0;
    // An oval pad is held to more: the counts must differ clearly and the larger must fill four
    // fifths of the ring. With 1000 pixels and c1 = 500, c2 = 850 passes and 780 fails.
    return (similar || dim) ? 1 : 0;
}

int circular_region_entry(int x1, int y1, int x2, int y2, int dsp, AlgResults& results)
{
    // Reset before the mode check, so an unsupported mode clears it too, although it leaves the
    // results untouched.
    paste2d_state().blcol = 0;
    const CurTypeGeometry& g = scan_context().road.dispatch.geometry;
    const int mode = g.camdata[3];
    if (mode < 0 || mode > 2)
        return 1;
    int w = 0, h = 0, cx = 0, cy = 0;
    box_size_and_centre(x1, y1, x2, y2, &w, &h, &cx, &cy);
    const int bodyX = TruncateToInt(g.bodyLengthX);
    const int bodyY = TruncateToInt(g.bodyLengthY);
    BodyBox b;
    b.x1 = cx + TruncateToInt(g.bodyOffsetX) - bodyX / 2;
    b.y1 = cy + TruncateToInt(g.bodyOffsetY) - bodyY / 2;
    b.x2 = b.x1 + bodyX;
    b.y2 = b.y1 + bodyY;
    if (get_fast_flag() == 0)
    {
        display_set_colour(kBodyBoxColour);
        display_box(b.x1, b.y1, b.x2, b.y2);
    }
    box_size_and_centre(b.x1, b.y1, b.x2, b.y2, &b.w, &b.h, &b.cx, &b.cy);

    if (mode == 2)
    {
        // The body centre stands in for the pad centre when there is no second image. The pad
        // centre found here then starts the lead search, so the two searches must stay in this
        // order.
        int pcx = b.cx, pcy = b.cy;
        if (vram2 != nullptr)
            find_ellipse_centre(b.x1, b.y1, b.x2, b.y2, dsp, &pcx, &pcy, g.pads[0], g.pads[1],
                                vram2);
        DrawEllipse(pcx, pcy, g.pads[0], g.pads[1], kEllipseColour);
        results[kResultPresence] = EllipseDarkness(pcx, pcy, g.pads[0], g.pads[1]);
        int lcx = pcx, lcy = pcy;
        FindLead(b, dsp, g, &lcx, &lcy);
        if (ring_brightness_fails(b.x1, b.y1, b.x2, b.y2, pcx, pcy, lcx, lcy, g.pads[0],
                                  g.pads[1]) != 0)
            results[kResultPresence] = 0;
        if (get_fast_flag() == 0)
        {
            display_set_colour(kLeadColour);
            display_line(lcx - kCrossHalf, lcy, lcx + kCrossHalf, lcy);
            display_line(lcx, lcy - kCrossHalf, lcx, lcy + kCrossHalf);
        }
        return 1;
    }
    DrawEllipse(b.cx, b.cy, b.w / 2, b.h / 2, kEllipseColour);
    if (mode == 1)
    {
        // Three eighths of the body size, so the rim stays out of the mean. Dividing first drops
        // the remainder: a width of 100 gives 12 * 3 = 36, against 50 for the full ellipse.
        results[kResultPresence] = EllipseDarkness(b.cx, b.cy, b.w / 8 * 3, b.h / 8 * 3);
        int lcx = b.cx, lcy = b.cy;
        FindLead(b, dsp, g, &lcx, &lcy);
    }
    else
        results[kResultPresence] = EllipseDarkness(b.cx, b.cy, b.w / 2, b.h / 2);
    if (body_brightness_fails(b.x1, b.y1, b.x2, b.y2) != 0)
        results[kResultPresence] = 0;
    return 1;
}
