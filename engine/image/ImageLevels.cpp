/*
 * Derives grey levels from histograms and stretches contrast around a level. isodata_threshold
 * iterates on the means of a CHistogram, while robust_dark_level and percentile_level count the
 * region without its one-pixel border, trim the dark end and average what follows; those two
 * return 9 when there is too little to measure. stretch_image_contrast takes a level from its
 * caller and rewrites the image in place, with a vector path and a scalar path that must agree.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/image/CHistogram.h"
#include "engine/image/ImageOperations.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{

// The region shrunk by one pixel on every side.
struct InnerRegion
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::int64_t Area() const { return width > 0 && height > 0 ? std::int64_t{width} * height : 0; }
};

InnerRegion InnerOf(const CImage& image)
{
    const kyv::ipl::Roi roi = kyv::ipl::EffectiveRoi(*image.Header());
    // Shrunk before it is cut to the image, so a region reaching beyond the edge loses no extra
    // pixel there. A region under 3 pixels wide or high ends with size 0, and nothing is visited.
    InnerRegion inner{roi.xOffset + 1, roi.yOffset + 1, roi.width - 2, roi.height - 2};
    // Only pixels on the image are read.
    const int x0 = std::max(inner.x, 0);
    const int y0 = std::max(inner.y, 0);
    const int x1 = std::min(inner.x + inner.width, image.Width());
    const int y1 = std::min(inner.y + inner.height, image.Height());
    return InnerRegion{x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

template <class Fn> void ForEachInner(const CImage& image, const InnerRegion& inner, Fn fn)
{
    for (int y = inner.y; y < inner.y + inner.height; ++y)
    {
        const std::uint8_t* row = image.PixelPtr(0, y);
        for (int x = inner.x; x < inner.x + inner.width; ++x)
        {
            fn(row[x]);
        }
    }
}

// The mean of bins first..last. The iteration asks for empty ranges (a class
// boundary at or below the dark base, or at the top): the range in force is
// kept, as the refused range always kept it, without the histogram's
// complaint on each step.
int TruncMean(CHistogram& histogram, int first, int last)
{
    if (first >= 0 && first <= last && last <= 255)
        histogram.SetRange(first, last);
    // Cut to a whole grey, which lets the iteration test two successive means for equality.
    return static_cast<int>(histogram.GetMean());
}

} // namespace

int isodata_threshold(CImage& image, int low, int high, int minimumSeparation)
{
    if (!image.Header())
    {
        return 255;
    }
    const kyv::ipl::Roi roi = kyv::ipl::EffectiveRoi(*image.Header());
    CHistogram histogram(&image, roi.xOffset, roi.yOffset, roi.width, roi.height);
    histogram.SetRange(low, high);
    // Read while the caller's range is in force and before the robust range is changed below. The
    // dark class starts 10 greys above this low.
    const int base = histogram.GetRobustLow() + 10;
    histogram.SetRobustRange(0.0, 1.0);
    int threshold = static_cast<int>(histogram.GetMean());
    int under = TruncMean(histogram, base, threshold);
    int over = TruncMean(histogram, threshold + 1, high);
    int lastUnder = under;
    int lastOver = over;
    // Each round puts the threshold midway between the two class means, such as 80 for 40 and 120,
    // and measures the means again. It ends when both repeat; the cap stops a sequence that never
    // settles.
    for (int iteration = 0; iteration < 1000; ++iteration)
    {
        threshold = (over + under) / 2;
        lastUnder = TruncMean(histogram, base, threshold);
        lastOver = TruncMean(histogram, threshold + 1, high);
        if (lastUnder == under && lastOver == over)
        {
            // Here 255 means that the two classes lie closer than minimumSeparation, so no
            // threshold between them is reported.
            return std::abs(under - over) < minimumSeparation ? 255 : threshold;
        }
        over = lastOver;
        under = lastUnder;
    }
    return std::abs(lastUnder - lastOver) < minimumSeparation ? 255 : threshold;
}

double robust_dark_level(double brightToDrop, CImage& image, bool invert, bool* mostlyDark)
{
    if (!image.Header() || !image.Data())
    {
        return 9;
    }
    const InnerRegion inner = InnerOf(image);
    const double area = static_cast<double>(inner.Area());
    // At most three quarters of the area is dropped, so area - drop stays above zero whenever the
    // region has pixels.
    const double drop = std::min(brightToDrop, 0.75 * area);
    std::int64_t hist[256] = {};
    std::int64_t counted = 0;
    ForEachInner(image, inner,
                 [&](int m)
                 {
                     // Grey 0 stays 0 when inverting instead of becoming 255, so it is still left
                     // out by the next test.
                     const int v = invert ? (m == 0 ? 0 : 255 - m) : m;
                     // Skipped pixels are missing from the histogram but still count in area, on
                     // which the 40 % limit below is based.
                     if (v < 6 || v == 9 || v == 32)
                     {
                         return;
                     }
                     ++hist[v];
                     ++counted;
                 });
    if (counted <= 2)
    {
        return 9;
    }
    // The brightest pixels up to the amount to drop leave the top bins.
    const auto dropped = static_cast<std::int64_t>(drop);
    // The bin where the count is reached keeps the surplus: dropping 100 with 60 pixels at 255 and
    // 70 at 254 leaves top at 254 with 30. With fewer counted pixels than the amount to drop, top
    // ends at -1, the averaging loop does not run and the level is 9.
    int top = 255;
    std::int64_t sum = 0;
    for (; top >= 0; --top)
    {
        sum += hist[top];
        if (sum >= dropped)
        {
            hist[top] = sum - dropped;
            break;
        }
    }
    // The darkest 5 % leave the bottom bins.
    const std::int64_t darkest = counted * 5 / 100;
    int bottom = 6;
    sum = 0;
    for (; bottom <= 255; ++bottom)
    {
        sum += hist[bottom];
        if (sum >= darkest)
        {
            hist[bottom] = sum - darkest;
            break;
        }
    }
    double weight = 0;
    double weighted = 0;
    const double limit = 0.4 * area;
    for (int g = bottom; g <= top; ++g)
    {
        weight += static_cast<double>(hist[g]);
        weighted += static_cast<double>(hist[g]) * g;
        // Averaging stops at the darkest 40 % of the area, and the overshoot is taken back at the
        // last grey. With area 1000, 350 pixels so far and 80 in bin 20, the excess is 30 and
        // weighted loses 600.
        if (weight / area > 0.4)
        {
            const double excess = weight - limit;
            weight = limit;
            weighted -= excess * g;
            break;
        }
    }
    const double level = weight > 0 ? weighted / weight : 9.0;
    // Written only here, not on the early returns, so the caller must set it beforehand. With area
    // 1000 and 600 dropped, 400 averaged pixels are 100 % of the rest and give true; with nothing
    // dropped they are 40 % and give false.
    if (mostlyDark && area - drop > 0)
    {
        *mostlyDark = static_cast<std::int64_t>(weight * 100 / (area - drop)) > 80;
    }
    return std::max(level, 9.0);
}

double percentile_level(CImage& image, bool invert, int levels)
{
    if (!image.Header() || !image.Data())
    {
        return 9;
    }
    const InnerRegion inner = InnerOf(image);
    std::int64_t hist[256] = {};
    std::int64_t counted = 0;
    ForEachInner(image, inner,
                 [&](int m)
                 {
                     // Greys below 10 stay out when inverting too, and so do those above 245,
                     // which invert to less than 10.
                     const int v = invert ? (m < 10 ? 0 : 255 - m) : m;
                     if (v >= 10)
                     {
                         ++hist[v];
                         ++counted;
                     }
                 });
    if (counted <= 2 || levels < 1)
    {
        return 9;
    }
    const std::int64_t darkest = counted * 5 / 100;
    int start = 10;
    std::int64_t sum = 0;
    for (; start <= 255; ++start)
    {
        sum += hist[start];
        if (sum >= darkest)
        {
            hist[start] = sum - darkest;
            break;
        }
    }
    double weight = 0;
    double weighted = 0;
    // The window spans levels greys, not levels filled bins: from start 40 with 5 levels it covers
    // 40 to 44, however few pixels they hold. It is cut at 255.
    for (int g = start; g < start + levels && g <= 255; ++g)
    {
        weight += static_cast<double>(hist[g]);
        weighted += static_cast<double>(hist[g]) * g;
    }
    const double level = weight > 0 ? weighted / weight : 9.0;
    return std::max(level, 9.0);
}

namespace
{

// One pixel of the stretch, in the 16-bit arithmetic of the vector path.
std::uint8_t StretchPixel(int p, int offset, int shift, bool addOnce, int floor)
{
    // Greys at or below the offset become 0 rather than wrapping, as the signed maximum does in
    // the vector path.
    const int t = std::max(p - offset, 0);
    int u = (t << shift) & 0xFFFF;
    if (addOnce)
    {
        u = std::min(u + t, 65535);
    }
    return static_cast<std::uint8_t>(std::min(std::max(u - floor, 0), 255));
}

} // namespace

double stretch_image_contrast(CImage& image, double level, int gain)
{
    // Gains outside 1..256 do not fit the 16-bit arithmetic.
    if (level <= 10 || gain < 1 || gain > 256 || !image.Data())
    {
        return level;
    }
    const double exactShift = std::log2(static_cast<double>(gain));
    const int shift = static_cast<int>(exactShift);
    // Marks a gain that is no power of two; t is then added once more. Gain 3 gives shift 1, so 2t
    // + t = 3t.
    const bool addOnce = static_cast<double>(shift) != exactShift;
    const int offset = static_cast<int>(level) - 10;
    // Together with offset this maps the whole part of level to 10. Level 50 and gain 3 give
    // offset 40 and floor 20, so grey 50 becomes 30 - 20 = 10, grey 60 becomes 40 and grey 45
    // becomes 0.
    const int floor = 10 * gain - 10;
    // Pixels in row order, in whole groups of 8; the last few stay as they are.
    const std::int64_t total = std::int64_t{image.Width()} * image.Height();
    const std::int64_t stretched = total - total % 8;
    std::int64_t done = 0;
    for (int y = 0; y < image.Height() && done < stretched; ++y)
    {
        std::uint8_t* row = image.PixelPtr(0, y);
        // The row where the groups of 8 run out is done only in part: 10 x 3 pixels give 24, so
        // the third row changes its first 4.
        const int n = static_cast<int>(std::min<std::int64_t>(image.Width(), stretched - done));
        int x = 0;
#if defined(__SSE2__)
        const __m128i vOffset = _mm_set1_epi16(static_cast<short>(offset));
        const __m128i vFloor = _mm_set1_epi16(static_cast<short>(floor));
        const __m128i zero = _mm_setzero_si128();
        const __m128i vShift = _mm_cvtsi32_si128(shift);
        const __m128i v255 = _mm_set1_epi16(255);
        for (; x + 16 <= n; x += 16)
        {
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
            // Widened to 16 bits, since a shifted difference can reach 65280.
            __m128i parts[2] = {_mm_unpacklo_epi8(p, zero), _mm_unpackhi_epi8(p, zero)};
            for (auto& v : parts)
            {
                const __m128i t = _mm_max_epi16(_mm_sub_epi16(v, vOffset), zero);
                __m128i u = _mm_sll_epi16(t, vShift);
                if (addOnce)
                {
                    u = _mm_adds_epu16(u, t);
                }
                // The unsigned subtraction stops at 0. The cut to 255 must come before packing,
                // because the pack reads its input as signed and would turn values above 32767
                // into 0.
                const __m128i d = _mm_subs_epu16(u, vFloor);
                v = _mm_sub_epi16(d, _mm_subs_epu16(d, v255)); // min(d, 255), unsigned
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x),
                             _mm_packus_epi16(parts[0], parts[1]));
        }
#endif
        // Takes the rest of the row, under 16 pixels, or the whole row without SSE2.
        for (; x < n; ++x)
        {
            row[x] = StretchPixel(row[x], offset, shift, addOnce, floor);
        }
        done += n;
    }
    return gain * 10.0 + 9.0;
}
