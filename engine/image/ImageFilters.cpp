/*
 * Changes images in place: filtering, mirroring, rotating, shrinking, filling and drawing. The
 * median filter, mirror, rotation and decimation read from a copy and write to the caller's image,
 * because their output would otherwise overwrite pixels still to be read. If the copy has no
 * header, they stop.
 */
#include <cmath>
#include <cstdlib>

#include "engine/image/ImageOperations.h"
#include "platform/ipl/Filters.h"
#include "platform/ipl/Geometry.h"

namespace ipl = kyv::ipl;

void blur_image_3x3(CImage& image)
{
    if (image.Header())
    {
        ipl::Blur(*image.Header(), *image.Header(), 3, 3, 1, 1);
    }
}

void median_filter_image(CImage& image, int maskWidth, int maskHeight, int passes)
{
    // The region is changed through the image's own pointer, so it stays shrunk after the call and
    // a further call shrinks it again.
    ipl::Roi* roi = image.ROI();
    if (!roi || maskWidth < 1 || maskHeight < 1)
    {
        return;
    }
    // A region away from the image's edge keeps the whole mask on the image.
    if (roi->xOffset > 0)
    {
        // A mask 5 wide turns offset 10 and width 50 into offset 12 and width 45.
        roi->xOffset += maskWidth / 2;
        roi->width -= maskWidth;
    }
    if (roi->yOffset > 0)
    {
        roi->yOffset += maskHeight / 2;
        roi->height -= maskHeight;
    }
    if (roi->width < 1 || roi->height < 1)
    {
        return;
    }
    for (int pass = 0; pass < passes; ++pass)
    {
        // A fresh copy for each pass, so that every pass filters the result of the one before.
        const CImage copy(image);
        if (!copy.Header())
        {
            return;
        }
        ipl::MedianFilter(*copy.Header(), *image.Header(), maskWidth, maskHeight, maskWidth / 2,
                          maskHeight / 2);
    }
}

void mirror_image(CImage& image, int axis)
{
    if (!image.Header() || (axis != 0 && axis != 1 && axis != -1))
    {
        return;
    }
    const CImage copy(image);
    if (copy.Header())
    {
        ipl::Mirror(*copy.Header(), *image.Header(), static_cast<ipl::FlipAxis>(axis));
    }
}

void rotate_image(CImage& image, int centreX, int centreY, double angle, int mode)
{
    if (!image.Header())
    {
        return;
    }
    double xShift = 0;
    double yShift = 0;
    // The centre reaches Rotate only through these two shifts.
    ipl::GetRotateShift(centreX, centreY, angle, xShift, yShift);
    const ipl::Interpolation interpolation =
        mode == 0 ? ipl::Interpolation::Nearest
                  : (mode == 1 ? ipl::Interpolation::Linear : ipl::Interpolation::Cubic);
    const CImage copy(image);
    if (copy.Header())
    {
        ipl::Rotate(*copy.Header(), *image.Header(), angle, xShift, yShift, interpolation);
    }
}

int decimate_image(CImage& image, int xFactor, int yFactor, int interpolation)
{
    if (!image.Header() || xFactor < 1 || yFactor < 1 || interpolation < 0 || interpolation > 3)
    {
        return -1;
    }
    // The width is rounded up to a multiple of 8, the height is not: 100 pixels at factor 3 give
    // 33, then 40.
    const int width = (image.Width() / xFactor + 7) / 8 * 8;
    const int height = image.Height() / yFactor;
    // The smaller image reuses the same pixel buffer, which must hold it.
    if (width < 1 || height < 1 || std::int64_t{width} * height > image.Header()->imageSize)
    {
        return -1;
    }
    const CImage copy(image);
    if (!copy.Header())
    {
        return -1;
    }
    // The copy must exist by now, since it keeps the old size and pixels while this header takes
    // the new size over the same buffer.
    image.SetDataAndSize(image.Data(), width, height);
    ipl::Decimate(*copy.Header(), *image.Header(), 1, xFactor, 1, yFactor,
                  static_cast<ipl::Interpolation>(interpolation));
    return 0;
}

void fill_image_value(const CImage::Pixel& value, CImage& image)
{
    if (image.Header())
    {
        // Only the low byte of the first component is used.
        ipl::Set(*image.Header(), value[0] & 0xFF);
    }
}

void draw_image_line(int x0, int y0, int x1, int y1, const CImage::Pixel& value, CImage& image)
{
    // The loops below stop before the end point, so it is drawn here; a line of one point is drawn
    // by this call alone.
    image.PutPixel(x1, y1, value);
    int dx = std::abs(x1 - x0);
    int dy = std::abs(y1 - y0);
    const int sx = x1 < x0 ? -1 : 1;
    const int sy = y1 < y0 ? -1 : 1;
    if (dx == 0)
    {
        for (int y = y0; y != y1; y += sy)
        {
            image.PutPixel(x0, y, value);
        }
        return;
    }
    if (dy == 0)
    {
        for (int x = x0; x != x1; x += sx)
        {
            image.PutPixel(x, y0, value);
        }
        return;
    }
    int x = x0;
    int y = y0;
    // Collects the fraction of a step owed on the shorter axis. From (0,0) to (5,2) it runs 2, 4,
    // 6, so y moves and 1 remains, then 3, 5, so y moves again; the pixels are (0,0), (1,0),
    // (2,0), (3,1), (4,1) and the end point.
    int e = 0;
    if (dy < dx)
    {
        while (x != x1)
        {
            image.PutPixel(x, y, value);
            e += dy;
            if (e >= dx)
            {
                y += sy;
                e %= dx;
            }
            x += sx;
        }
        return;
    }
    // Steep lines and exact diagonals step along y; on a diagonal x moves at every step.
    while (y != y1)
    {
        image.PutPixel(x, y, value);
        e += dx;
        if (e >= dy)
        {
            x += sx;
            e %= dy;
        }
        y += sy;
    }
}

void clear_roi_border(CImage& image)
{
    if (!image.Header())
    {
        return;
    }
    const ipl::Roi roi = ipl::EffectiveRoi(*image.Header());
    const CImage::Pixel zero{};
    const int right = roi.xOffset + roi.width - 1;
    const int bottom = roi.yOffset + roi.height - 1;
    for (int x = roi.xOffset; x <= right; ++x)
    {
        image.PutPixel(x, roi.yOffset, zero);
        image.PutPixel(x, bottom, zero);
    }
    for (int y = roi.yOffset; y <= bottom; ++y)
    {
        image.PutPixel(roi.xOffset, y, zero);
        image.PutPixel(right, y, zero);
    }
}

void init_pi()
{
    (void)get_pi();
}

double get_pi()
{
    // Computed on the first call and initialised once even if threads arrive together; init_pi
    // merely makes that first call early.
    static const double pi = 4.0 * std::atan(1.0);
    return pi;
}
