#include "platform/sim/scene/SnapGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>

namespace kyv::sim
{

SnapGeometry::SnapGeometry(int width, int height, double centreX, double centreY, double sizeX,
                           double sizeY, double skewRadians)
    : width_(width), height_(height), centreX_(centreX), centreY_(centreY), sizeX_(sizeX),
      sizeY_(sizeY), skewed_(skewRadians != 0), cosSkew_(std::cos(skewRadians)),
      sinSkew_(std::sin(skewRadians))
{
}

SnapGeometry::Point SnapGeometry::BoardCorner(int x, int y) const
{
    if (!skewed_)
        return {centreX_ + (x - width_ / 2.0) * sizeX_,
                centreY_ - (y + 1 - height_ / 2.0) * sizeY_};
    // The pixel's centre turned back about the picture's centre (in picture
    // units, rows down) to find the board it sees.
    const double u = x + 0.5 - width_ / 2.0, v = y + 0.5 - height_ / 2.0;
    const double boardU = u * cosSkew_ + v * sinSkew_;
    const double boardV = -u * sinSkew_ + v * cosSkew_;
    return {centreX_ + boardU * sizeX_ - sizeX_ / 2, centreY_ - boardV * sizeY_ - sizeY_ / 2};
}

void SnapGeometry::RowCorners(int y, double* xs, double* ys) const
{
    // The same sums as BoardCorner's, term by term, so that both give the
    // same corner to the last bit.
    if (!skewed_)
    {
        const double by = centreY_ - (y + 1 - height_ / 2.0) * sizeY_;
        for (int x = 0; x < width_; ++x)
        {
            xs[x] = centreX_ + (x - width_ / 2.0) * sizeX_;
            ys[x] = by;
        }
        return;
    }
    const double v = y + 0.5 - height_ / 2.0;
    for (int x = 0; x < width_; ++x)
    {
        const double u = x + 0.5 - width_ / 2.0;
        const double boardU = u * cosSkew_ + v * sinSkew_;
        const double boardV = -u * sinSkew_ + v * cosSkew_;
        xs[x] = centreX_ + boardU * sizeX_ - sizeX_ / 2;
        ys[x] = centreY_ - boardV * sizeY_ - sizeY_ / 2;
    }
}

void SnapGeometry::MarkReach(std::vector<unsigned char>& mask, double x1, double y1, double x2,
                             double y2) const
{
    if (width_ <= 0 || height_ <= 0 || !(sizeX_ > 0) || !(sizeY_ > 0))
        return;
    // A pixel's footprint overlaps the rectangle when its corner lies in
    // [x1 - sizeX_, x2] x [y1 - sizeY_, y2]. The corner is an affine function
    // of the pixel's column and row, so the pixels with such a corner lie in
    // the box around that rectangle's four corners taken back to the picture.
    const double cornerX1 = x1 - sizeX_, cornerY1 = y1 - sizeY_;
    double columnLow = 1e300, columnHigh = -1e300, rowLow = 1e300, rowHigh = -1e300;
    for (const double bx : {cornerX1, x2})
        for (const double by : {cornerY1, y2})
        {
            const double boardU = (bx - centreX_ + sizeX_ / 2) / sizeX_;
            const double boardV = (centreY_ - by - sizeY_ / 2) / sizeY_;
            const double u = boardU * cosSkew_ - boardV * sinSkew_;
            const double v = boardU * sinSkew_ + boardV * cosSkew_;
            columnLow = std::min(columnLow, u - 0.5 + width_ / 2.0);
            columnHigh = std::max(columnHigh, u - 0.5 + width_ / 2.0);
            rowLow = std::min(rowLow, v - 0.5 + height_ / 2.0);
            rowHigh = std::max(rowHigh, v - 0.5 + height_ / 2.0);
        }
    // A pixel more all round, for the rounding of both ways of the sum.
    if (!(columnHigh >= -2) || !(rowHigh >= -2) || !(columnLow <= width_ + 1.0) ||
        !(rowLow <= height_ + 1.0))
        return;
    const auto held = [](double value, int last)
    { return static_cast<int>(std::clamp(value, 0.0, static_cast<double>(last))); };
    const int xFrom = held(std::floor(columnLow) - 1, width_ - 1);
    const int xTo = held(std::ceil(columnHigh) + 1, width_ - 1);
    const int yFrom = held(std::floor(rowLow) - 1, height_ - 1);
    const int yTo = held(std::ceil(rowHigh) + 1, height_ - 1);
    for (int y = yFrom; y <= yTo; ++y)
        std::fill_n(mask.begin() + static_cast<std::ptrdiff_t>(y) * width_ + xFrom, xTo - xFrom + 1,
                    1);
}

} // namespace kyv::sim
