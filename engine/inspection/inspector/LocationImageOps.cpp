/*
 * Turns, fills, smooths and labels grey location images in place, keeping no state between calls.
 * The pixel functions keep to the image's region of interest when one is set, while the header
 * functions address the first row of the full image. Smoothing chains the dark fill and the dark
 * marking and ends with a blur. A header has to be written after the operations that change row 0,
 * because its four values are ordinary pixels. Writer and readers share an offset of 10 and must
 * change together.
 */
#include "engine/inspection/inspector/LocationImageOps.h"

#include "engine/image/CImage.h"
#include "engine/image/ImageOperations.h"
#include "platform/ipl/Filters.h"
#include "platform/ipl/Geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ipl = kyv::ipl;

namespace
{

// Calls f(pixel) for every pixel of the image's region.
template <class F> void ForEachPixel(CImage& image, F f)
{
    int x0 = 0, y0 = 0, w = image.Width(), h = image.Height();
    if (const ipl::Roi* roi = image.ROI())
    {
        x0 = roi->xOffset;
        y0 = roi->yOffset;
        w = roi->width;
        h = roi->height;
    }
    for (int y = y0; y < y0 + h; ++y)
    {
        std::uint8_t* row = image.PixelAt(x0, y);
        if (row == nullptr)
            continue;
        for (int x = 0; x < w; ++x)
            f(row[x]);
    }
}

int RegionWidth(const CImage& image)
{
    const ipl::Roi* roi = image.ROI();
    return roi ? roi->width : image.Width();
}

int RegionHeight(const CImage& image)
{
    const ipl::Roi* roi = image.ROI();
    return roi ? roi->height : image.Height();
}

// The offset lifts a stored 0 to 10, just above the greys that hold no height. The storable range
// is -10 to 245; values beyond it are clamped, so 300 reads back as 245.
std::uint8_t Encoded(int value)
{
    return static_cast<std::uint8_t>(std::clamp(value + 10, 0, 255));
}

} // namespace

// Examples: 30 gives -30 (to 0), 60 gives 30 (to 90), -60 gives -30 (to -90), 135 gives 45 (to
// 180) and 225 gives -45 (to 180).
int ComputeResidualRotation(int orientation)
{
    const int sign = orientation < 0 ? -1 : 1;
    if (orientation % 90 == 45)
    {
        const int turn = orientation % 360;
        return (turn == 45 || turn == 225) ? -45 : 45;
    }
    const int r = std::abs(orientation % 90);
    return 90 - r < r ? sign * (90 - r) : -sign * r;
}

void rotate_location_image(CImage& image, double centreX, double centreY, double angle, int fill)
{
    if (!image.Header())
        return;
    // The rotation reads from a copy, as reading and writing the same image would pick up pixels
    // that are already turned.
    const CImage source(image);
    if (!source.Header())
        return;
    // The rotation writes just the pixels it has a source for, so the background must be set
    // before it.
    ipl::Set(*image.Header(), fill & 0xFF);
    double xShift = 0.0, yShift = 0.0;
    // The shift makes the image turn about the given centre instead of the origin.
    ipl::GetRotateShift(std::trunc(centreX + 0.5), std::trunc(centreY + 0.5), angle, xShift,
                        yShift);
    ipl::Rotate(*source.Header(), *image.Header(), angle, xShift, yShift,
                ipl::Interpolation::Linear);
}

void dark_fill_median(CImage& image, int level, int width, int height)
{
    if (!image.Header() || RegionWidth(image) < width || RegionHeight(image) < height)
        return;
    CImage filtered(image);
    if (!filtered.Header())
        return;
    // The whole median is computed before a pixel is replaced, so filled pixels do not influence
    // their neighbours.
    ipl::MedianFilter(*image.Header(), *filtered.Header(), width, height, width / 2, height / 2);
    int x0 = 0, y0 = 0;
    if (const ipl::Roi* roi = image.ROI())
    {
        x0 = roi->xOffset;
        y0 = roi->yOffset;
    }
    for (int y = y0; y < y0 + RegionHeight(image); ++y)
    {
        std::uint8_t* row = image.PixelAt(x0, y);
        const std::uint8_t* median = filtered.PixelAt(x0, y);
        if (row == nullptr || median == nullptr)
            continue;
        for (int x = 0; x < RegionWidth(image); ++x)
            if (row[x] <= level)
                row[x] = median[x];
    }
}

void mark_dark_pixels(CImage& image, int level)
{
    ForEachPixel(image,
                 [level](std::uint8_t& p)
                 {
                     // A pixel equal to the level stays, although dark_fill_median treats it as
                     // dark.
                     if (p < level)
                         p = 9;
                 });
}

void smooth_location_image(CImage& image, int level, int blurSize)
{
    // The small kernel closes small holes from near neighbours first; a hole wider than that has a
    // dark median and is left to the larger kernels.
    dark_fill_median(image, level, 5, 5);
    dark_fill_median(image, level, 11, 11);
    dark_fill_median(image, level, 15, 15);
    mark_dark_pixels(image, level);
    if (image.Header() && blurSize > 0)
        ipl::Blur(*image.Header(), *image.Header(), blurSize, blurSize, blurSize / 2, blurSize / 2);
}

bool WriteLocationImageHeader(CImage& image, const LocationImageHeader& header)
{
    const int w = image.Width();
    std::uint8_t* row = image.PixelAt(0, 0);
    if (w < 4 || image.Height() < 1 || row == nullptr)
        return false;
    // Both parts are truncated: 37.256 is stored as 37 and 25, in pixels 47 and 35.
    const int whole = static_cast<int>(header.maskLevel);
    const int hundredths = static_cast<int>((header.maskLevel - whole) * 100.0);
    row[w - 4] = Encoded(header.decimationFactor);
    row[w - 3] = Encoded(whole);
    row[w - 2] = Encoded(hundredths);
    row[w - 1] = Encoded(static_cast<int>(header.contrastGain));
    return true;
}

std::optional<int> ReadStoredDecimationFactor(const CImage& image)
{
    const std::uint8_t* row = image.PixelAt(0, 0);
    if (image.Width() < 4 || image.Height() < 1 || row == nullptr)
        return std::nullopt;
    const int value = row[image.Width() - 4];
    // A stored 0 is pixel 10, so an undecimated image gives none. Whatever is returned is at least
    // 1 and can be divided by.
    if (value <= 10)
        return std::nullopt;
    return value - 10;
}

std::optional<LocationImageHeader> ReadLocationImageHeader(const CImage& image)
{
    const std::uint8_t* row = image.PixelAt(0, 0);
    const int w = image.Width();
    if (w < 4 || image.Height() < 1 || row == nullptr)
        return std::nullopt;
    LocationImageHeader header;
    header.decimationFactor = std::max(row[w - 4] - 10, 0);
    // A level that was negative when written comes back as 0.
    header.maskLevel = std::max((row[w - 3] - 10) + (row[w - 2] - 10) * 0.01, 0.0);
    const int gain = row[w - 1] - 10;
    header.contrastGain = gain > 0 ? gain : 1.0;
    return header;
}
