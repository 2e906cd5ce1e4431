/*
 * Bridges runs of dark pixels (grey below 10) in a one-byte-per-channel height image with a
 * straight ramp between the brighter pixels on either side. The public functions choose the
 * direction and the test on the height step, FillRegion cuts the region to the image and walks its
 * columns or rows, and FillLine fills in place. The overloads without a factor take it from the
 * current calibration and leave the image as it is when there is none.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/frame/log/Log.h"
#include "engine/image/ImageOperations.h"
#include "engine/image/links/ImageCalibrationLink.h"

namespace
{

constexpr int kDark = 10;

// Pixels along one line of the region (a column or a row).
struct Line
{
    std::uint8_t* first;
    std::ptrdiff_t stride;
    int length;
    std::uint8_t& operator[](int i) const { return first[static_cast<std::ptrdiff_t>(i) * stride]; }
};

// Fills each dark run that starts after a non-dark pixel and ends before
// one, within maxLength, when accept(height step) holds.
template <class Accept>
void FillLine(const Line& line, int maxLength, double greyToHeight, Accept accept)
{
    for (int y = 1; y < line.length; ++y)
    {
        // Only the first pixel of a dark run passes, so a refused run is not tried again from its
        // middle, and a run touching the start of the line has no grey to start from.
        if (line[y] >= kDark || line[y - 1] < kDark)
        {
            continue;
        }
        const int v0 = line[y - 1];
        int m = y + 1;
        while (m < line.length && line[m] < kDark)
        {
            ++m;
        }
        // A run reaching the end of the line has no far side. m - y is the run's length, so a run
        // of exactly maxLength is still filled.
        if (m >= line.length || m - y > maxLength)
        {
            continue;
        }
        const int delta = line[m] - v0;
        if (!accept(greyToHeight * std::abs(delta)))
        {
            continue;
        }
        // Counted from the pixel before the gap to the one after it. With grey 20 at 4 and 50 at
        // 7, delta is 30 and span 3, so pixels 5 and 6 become 30 and 40.
        const int span = m - (y - 1);
        for (int k = y; k < m; ++k)
        {
            line[k] = static_cast<std::uint8_t>(v0 + (delta * k - delta * (y - 1)) / span);
        }
    }
}

template <class Accept>
void FillRegion(CImage& image, bool alongColumns, int maxLength, double greyToHeight, Accept accept)
{
    if (!image.Data() || image.BytesPerChannel() != 1)
    {
        return;
    }
    const kyv::ipl::Roi roi = kyv::ipl::EffectiveRoi(*image.Header());
    const int x0 = std::max(roi.xOffset, 0);
    const int y0 = std::max(roi.yOffset, 0);
    const int x1 = std::min(roi.xOffset + roi.width, image.Width());
    const int y1 = std::min(roi.yOffset + roi.height, image.Height());
    if (x1 <= x0 || y1 <= y0)
    {
        return;
    }
    const std::ptrdiff_t step = image.WidthStep();
    if (alongColumns)
    {
        for (int x = x0; x < x1; ++x)
        {
            // A column is a line whose neighbouring pixels lie one row step apart.
            FillLine(Line{image.PixelPtr(x, y0), step, y1 - y0}, maxLength, greyToHeight, accept);
        }
    }
    else
    {
        for (int y = y0; y < y1; ++y)
        {
            FillLine(Line{image.PixelPtr(x0, y), 1, x1 - x0}, maxLength, greyToHeight, accept);
        }
    }
}

bool GreyToHeight(double& factor)
{
    const auto calibration = image_calibration_link().Current();
    if (!calibration)
    {
        LogMessage("fill_dark_gaps", "general", LOG_LEVEL_GENERAL, LOG_NEITHER,
                   "No height calibration: dark gaps left unfilled");
        return false;
    }
    factor = calibration->greyToHeight;
    return true;
}

} // namespace

void fill_dark_gaps_vertical(CImage& image, int maxLength, double maxHeightStep, bool withinStep,
                             double greyToHeight)
{
    // A step equal to the limit counts as within it.
    FillRegion(image, true, maxLength, greyToHeight,
               [&](double step)
               { return withinStep ? step <= maxHeightStep : step > maxHeightStep; });
}

void fill_dark_gaps_vertical(CImage& image, int maxLength, double maxHeightStep, bool withinStep)
{
    double factor = 0;
    if (GreyToHeight(factor))
    {
        fill_dark_gaps_vertical(image, maxLength, maxHeightStep, withinStep, factor);
    }
}

void fill_dark_gaps_horizontal(CImage& image, int maxLength, double maxHeightStep,
                               double greyToHeight)
{
    // Strict, unlike the vertical form: a step equal to the limit is not filled.
    FillRegion(image, false, maxLength, greyToHeight,
               [&](double step) { return step < maxHeightStep; });
}

void fill_dark_gaps_horizontal(CImage& image, int maxLength, double maxHeightStep)
{
    double factor = 0;
    if (GreyToHeight(factor))
    {
        fill_dark_gaps_horizontal(image, maxLength, maxHeightStep, factor);
    }
}
