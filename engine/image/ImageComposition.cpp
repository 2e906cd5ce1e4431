/*
 * Stacks two images on a white canvas, and repaints pixels of the global colour planes that lie
 * near a reference colour. ComposeImages sizes the canvas and leaves placing and cutting to
 * CopyImageCentre, which also works alone; recolour_box_pixels judges each pixel by
 * colour_distance.
 */
#include "engine/image/ImageComposition.h"

#include "engine/image/LayoutLog.h"
#include "engine/image/display/ImagePlanes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace
{

bool IsColourImage(const CImage& image)
{
    // kComposedImageFlags, 273, gives 17 & 3 = 1, so a composed picture counts as colour.
    return ((image.Flags() >> 4) & 0x3) == 1;
}

} // namespace

void ComposeImages(CImage& target, const CImage& upper, const CImage& lower)
{
    kyv::image::LayoutScope scope("ComposeImages");
    const int width = std::max(upper.Width(), lower.Width());
    // The target is emptied before the sources are copied, so it must be neither of them.
    if (!target.IsEmpty())
        target.Free();
    // Images of 40 x 20 and 60 x 10 give 62 x 33: upper fills rows 1 to 20, lower rows 22 to 31,
    // and rows 0, 21 and 32 stay white.
    target.CreateHeader(width + 2, upper.Height() + lower.Height() + 3, kComposedImageFlags);
    target.Allocate(255);
    CopyImageCentre(target, upper, 1);
    CopyImageCentre(target, lower, upper.Height() + 2);
}

void CopyImageCentre(CImage& target, const CImage& source, int row)
{
    kyv::image::LayoutScope scope("CopyImageCentre");
    if (target.IsEmpty() || target.Data() == nullptr || source.IsEmpty() ||
        source.Data() == nullptr || target.Height() <= 0)
        return;
    row = std::clamp(row, 0, target.Height() - 1);
    const int width = std::min(source.Width(), target.Width() - 1);
    // The bottom row is never written; a start row held to the last one gives height 0 and copies
    // nothing.
    const int height = std::min(source.Height(), target.Height() - 1 - row);
    const int left = (target.Width() - width) / 2;
    const bool colour = IsColourImage(source);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            CImage::Pixel pixel = source.GetPixel(x, y);
            if (!colour)
                pixel[1] = pixel[2] = pixel[0];
            target.PutPixel(left + x, row + y, pixel);
        }
    }
}

int colour_distance(const RgbColour& a, const RgbColour& b)
{
    int sum = 0;
    for (std::size_t i = 0; i < 3; ++i)
    {
        const int d = static_cast<int>(a[i]) - static_cast<int>(b[i]);
        sum += d * d;
    }
    return static_cast<int>(std::sqrt(static_cast<double>(sum)));
}

int recolour_box_pixels(int x1, int y1, int x2, int y2, const RgbColour& reference,
                        const RgbColour& replacement, int limit)
{
    unsigned char* const planes[3] = {vram, vram2, vram3};
    if (planes[0] == nullptr || planes[1] == nullptr || planes[2] == nullptr)
        return 0;
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, XS);
    y2 = std::min(y2, YS);
    int count = 0;
    for (int y = y1; y < y2; ++y)
    {
        const std::size_t rowStart =
            static_cast<std::size_t>(y) * static_cast<std::size_t>(image_pitch);
        for (int x = x1; x < x2; ++x)
        {
            const std::size_t at = rowStart + static_cast<std::size_t>(x);
            const RgbColour pixel{planes[0][at], planes[1][at], planes[2][at]};
            // The distance is already truncated: a true distance of 4.9 counts as 4 and passes a
            // limit of 5. A limit of 0 or less repaints nothing.
            if (colour_distance(reference, pixel) >= limit)
                continue;
            for (std::size_t p = 0; p < 3; ++p)
                planes[p][at] = replacement[p];
            ++count;
        }
    }
    return count;
}
