// Line sampling of CProfile: axis-parallel lines average whole pixel rows or
// columns of a band that is kept inside the image; slanted lines average
// bilinear values across the line, the band narrowed until it fits at both
// ends.

#include "engine/image/legacy/profiles/Profile.h"

#include "engine/image/CImage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace
{

// The pixels of a one-channel 8-bit image as the sampler reads them.
struct GreyView
{
    const std::uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    std::int64_t step = 0;

    std::uint8_t At(int x, int y) const { return data[y * step + x]; }
    // 0 outside the image, as CImage::GetPixel.
    double Checked(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < width && y < height ? At(x, y) : 0.0;
    }
};

bool ViewOf(const CImage* image, GreyView& view)
{
    if (image == nullptr || image->Data() == nullptr || image->Width() < 1 || image->Height() < 1 ||
        image->Channels() != 1 || image->BytesPerChannel() != 1)
        return false;
    view = GreyView{image->Data(), image->Width(), image->Height(), image->WidthStep()};
    return true;
}

double Bilinear(const GreyView& view, double x, double y)
{
    const int ix = static_cast<int>(x);
    const int iy = static_cast<int>(y);
    double p00, p10, p01, p11;
    if (ix >= 0 && iy >= 0 && ix + 1 < view.width && iy + 1 < view.height)
    {
        const std::uint8_t* row = view.data + iy * view.step + ix;
        p00 = row[0];
        p10 = row[1];
        p01 = row[view.step];
        p11 = row[view.step + 1];
    }
    else
    {
        p00 = view.Checked(ix, iy);
        p10 = view.Checked(ix + 1, iy);
        p01 = view.Checked(ix, iy + 1);
        p11 = view.Checked(ix + 1, iy + 1);
    }
    const double fx = x - ix;
    const double fy = y - iy;
    const double top = p00 + (p10 - p00) * fx;
    const double bottom = p01 + (p11 - p01) * fx;
    return top + (bottom - top) * fy;
}

int SampleCount(int distance)
{
    return std::min(distance + 1, kProfileCapacity);
}

// Mean of `width` pixels across the line at each pixel from a0 to a1 along
// it: columns of rows across .. across + width - 1 for a line along x, rows
// of such columns for a line along y; the band moved and cut to stay inside
// the image.
int SampleAlongAxis(const GreyView& view, bool alongX, int a0, int a1, int across, int width,
                    double* out)
{
    const int alongSize = alongX ? view.width : view.height;
    const int acrossSize = alongX ? view.height : view.width;
    const std::int64_t alongStep = alongX ? 1 : view.step;
    const std::int64_t acrossStep = alongX ? view.step : 1;
    across -= (width - 1) / 2;
    a0 = std::clamp(a0, 0, alongSize - 1);
    a1 = std::clamp(a1, 0, alongSize - 1);
    across = std::clamp(across, 0, acrossSize - 1);
    if (width >= acrossSize - across)
        width = acrossSize - across;
    const int n = SampleCount(std::abs(a0 - a1));
    const int direction = a1 < a0 ? -1 : 1;
    for (int k = 0; k < n; ++k)
    {
        const std::uint8_t* first =
            view.data + (a0 + k * direction) * alongStep + across * acrossStep;
        int sum = 0;
        for (int r = 0; r < width; ++r)
            sum += first[r * acrossStep];
        out[k] = static_cast<double>(sum) / width;
    }
    return n;
}

// Bilinear means across a slanted line. The step (cos, sin) is the unit
// vector from start to end; the cross offsets 0, +1, -1, +2, -2, ... lie
// along (-sin, cos).
int SampleSlanted(const GreyView& view, int x0, int y0, int x1, int y1, int width, double* out)
{
    x0 = std::clamp(x0, 0, view.width - 1);
    x1 = std::clamp(x1, 0, view.width - 1);
    y0 = std::clamp(y0, 0, view.height - 1);
    y1 = std::clamp(y1, 0, view.height - 1);
    const double ex = x0 - x1;
    const double ey = y0 - y1;
    const int n = SampleCount(static_cast<int>(std::sqrt(ex * ex + ey * ey)));
    double cosine = 1;
    double sine = 0;
    if (x1 != x0)
    {
        const double slope = static_cast<double>(y1 - y0) / (x1 - x0);
        cosine = 1 / std::sqrt(slope * slope + 1);
        sine = slope * cosine;
    }
    else if (y1 != y0)
    {
        // Both ends clamped onto one column: straight down or up (the slope
        // would be infinite).
        cosine = 0;
        sine = y1 > y0 ? 1 : -1;
    }
    const double maxX = view.width - 1;
    const double maxY = view.height - 1;
    const double across = std::fabs(sine);
    while (!(x0 - (width / 2) * across >= 0 && y0 + (width / 2) * cosine <= maxY &&
             y0 - (width / 2) * cosine >= 0))
        --width;
    while (!(x1 + (width / 2) * across <= maxX && y1 + (width - 1) * cosine <= maxY &&
             y1 - (width - 1) * cosine >= 0))
        --width;
    double dx = cosine;
    double dy = sine;
    if (x0 > x1)
    {
        dx = -dx;
        dy = -dy;
    }
    double px = x0;
    double py = y0;
    for (int k = 0; k < n; ++k)
    {
        double sum = 0;
        for (int i = 0; i < width; ++i)
        {
            const int offset = i % 2 == 1 ? i / 2 + 1 : -(i / 2);
            sum += Bilinear(view, px - offset * dy, py + offset * dx);
        }
        out[k] = sum / width;
        px += dx;
        py += dy;
    }
    return n;
}

} // namespace

CProfile& CProfile::ReadImageLine(const CImage* image, int x0, int y0, int x1, int y1, int width)
{
    SampleImageLine(image, x0, y0, x1, y1, width);
    return *this;
}

void CProfile::SampleImageLine(const CImage* image, int x0, int y0, int x1, int y1, int width)
{
    count_ = 0;
    GreyView view;
    if (!ViewOf(image, view))
        return;
    // A width of 0 (or below) samples the line alone; a band wider than the
    // image is cut to the image at once (the slanted band would otherwise
    // narrow one pixel at a time).
    width = std::clamp(width, 1, 2 * (view.width + view.height) + 2);
    if (y0 == y1)
        count_ = SampleAlongAxis(view, true, x0, x1, y0, width, samples_.data());
    else if (x0 == x1)
        count_ = SampleAlongAxis(view, false, y0, y1, x0, width, samples_.data());
    else
        count_ = SampleSlanted(view, x0, y0, x1, y1, width, samples_.data());
}

double bilinear_grey_at(const CImage* image, double x, double y)
{
    GreyView view;
    // Far outside (or not a number): no pixel of the image is involved.
    if (!ViewOf(image, view) || !(std::fabs(x) < 1e9 && std::fabs(y) < 1e9))
        return 0;
    return Bilinear(view, x, y);
}
