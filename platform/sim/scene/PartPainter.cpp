#include "platform/sim/scene/PartPainter.h"

#include "platform/sim/scene/SceneNoise.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace kyv::sim
{

namespace
{

constexpr int kSupersampling = 8;

double Overlap(double a1, double a2, double b1, double b2)
{
    return std::max(0.0, std::min(a2, b2) - std::max(a1, b1));
}

// An angle that turns the rectangle onto the axes (a multiple of 90
// degrees): the quarter turns, else -1.
int QuarterTurns(double degrees)
{
    const double quarters = degrees / 90;
    const double whole = std::round(quarters);
    if (std::fabs(quarters - whole) > 1e-12)
        return -1;
    return static_cast<int>(std::fmod(std::fabs(whole), 2.0));
}

} // namespace

PartPainter::PartPainter(int width, int height, double boardGrey)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), boardGrey_(boardGrey)
{
}

PartPainter& PartPainter::Add(const PaintedRectangle& rectangle)
{
    rectangles_.push_back(rectangle);
    return *this;
}

PartPainter& PartPainter::AddLead(double cx, double cy, double width, double height, double angle)
{
    return Add({cx, cy, width, height, angle, kPaintedLeadGrey});
}

PartPainter& PartPainter::AddPad(double cx, double cy, double width, double height, double angle)
{
    return Add({cx, cy, width, height, angle, kPaintedPadGrey});
}

PartPainter& PartPainter::AddTermination(double cx, double cy, double width, double height,
                                         double angle)
{
    return Add({cx, cy, width, height, angle, kPaintedTerminationGrey});
}

PartPainter& PartPainter::AddBody(double cx, double cy, double width, double height, double angle)
{
    return Add({cx, cy, width, height, angle, kPaintedBodyGrey});
}

void PartPainter::AddAlongChip(const PaintedChip& chip, double along, double across,
                               double alongSize, double acrossSize, double grey)
{
    const double radians = chip.angleDegrees * 3.141592653589793 / 180;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    const double u = chip.sideBySide ? along : across;
    const double v = chip.sideBySide ? across : along;
    Add({chip.centreX + u * c - v * s, chip.centreY + u * s + v * c,
         chip.sideBySide ? alongSize : acrossSize, chip.sideBySide ? acrossSize : alongSize,
         chip.angleDegrees, grey});
}

PartPainter& PartPainter::AddChip(const PaintedChip& chip)
{
    const auto part = [&](double along, double alongSize, double acrossSize, double grey)
    { AddAlongChip(chip, along, 0, alongSize, acrossSize, grey); };
    const double half = chip.length / 2;
    part(0, chip.length, chip.width, kPaintedBodyGrey);
    for (const int end : {1, 2})
    {
        const double sign = end == 1 ? -1 : 1;
        if (chip.liftedEnd == end)
        {
            // Standing up, the termination shows only its top face.
            const double shortLength = chip.terminationLength / 2;
            part(sign * (half - shortLength / 2), shortLength, chip.width,
                 kPaintedLiftedTerminationGrey);
            continue;
        }
        part(sign * (half - chip.terminationLength / 2), chip.terminationLength, chip.width,
             kPaintedTerminationGrey);
        if (chip.jointLength > 0)
            part(sign * (half + chip.jointLength / 2), chip.jointLength, chip.jointWidth,
                 kPaintedJointGrey);
    }
    return *this;
}

PartPainter& PartPainter::AddFillets(const PaintedChip& chip, const PaintedChipFillet& first,
                                     const PaintedChipFillet& second, double grey)
{
    const double half = chip.length / 2;
    for (const int end : {1, 2})
    {
        const PaintedChipFillet& f = end == 1 ? first : second;
        const double sign = end == 1 ? -1 : 1;
        if (f.length > 0)
            AddAlongChip(chip, sign * (half + f.gap + f.length / 2), f.offset, f.length, f.width,
                         grey);
    }
    return *this;
}

PartPainter& PartPainter::AddBridge(double x0, double y0, double x1, double y1, double width,
                                    double grey)
{
    const double length = std::hypot(x1 - x0, y1 - y0);
    const double degrees = std::atan2(y1 - y0, x1 - x0) * 180 / 3.141592653589793;
    return Add({(x0 + x1) / 2, (y0 + y1) / 2, length, width, degrees, grey});
}

PartPainter& PartPainter::SetBlur(int window)
{
    blur_ = window;
    return *this;
}

PartPainter& PartPainter::SetNoise(double sigma, std::uint64_t seed)
{
    noiseSigma_ = sigma;
    noiseSeed_ = seed;
    return *this;
}

PartPainter& PartPainter::AddColoured(const PaintedRectangle& rectangle,
                                      const PaintedColour& colour)
{
    PaintedRectangle coloured = rectangle;
    coloured.grey = (colour.red + colour.green + colour.blue) / 3;
    coloured.colour = colour;
    return Add(coloured);
}

PartPainter& PartPainter::AddCopper(double cx, double cy, double width, double height, double angle)
{
    return AddColoured({cx, cy, width, height, angle, 0}, kPaintedCopperColour);
}

PartPainter& PartPainter::AddFillet(const PaintedFillet& f)
{
    PaintedRectangle r{f.centreX, f.centreY, f.width, f.height, 0, 0};
    r.grey = (f.atLead.red + f.atLead.green + f.atLead.blue) / 3;
    r.colour = f.atLead;
    r.ramp = PaintedRamp{f.atPad, f.ori & 3};
    return Add(r);
}

void PartPainter::PaintColour(unsigned char* red, unsigned char* green, unsigned char* blue,
                              int pitch) const
{
    PaintPlane(0, red, pitch);
    PaintPlane(1, green, pitch);
    PaintPlane(2, blue, pitch);
}

void PartPainter::Cover(const PaintedRectangle& r, double from, std::optional<double> to,
                        std::vector<double>& grey) const
{
    const double radians = r.angleDegrees * 3.141592653589793 / 180;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    const int quarter = QuarterTurns(r.angleDegrees);
    // Half extents on the image axes.
    const double halfX = quarter == 0   ? r.width / 2
                         : quarter == 1 ? r.height / 2
                                        : (std::fabs(c) * r.width + std::fabs(s) * r.height) / 2;
    const double halfY = quarter == 0   ? r.height / 2
                         : quarter == 1 ? r.width / 2
                                        : (std::fabs(s) * r.width + std::fabs(c) * r.height) / 2;
    // The pixels the rectangle can touch, held to the picture.
    const auto pixel = [](double v, int last)
    { return static_cast<int>(std::clamp(std::floor(v), 0.0, static_cast<double>(last))); };
    if (!(r.centreX + halfX >= 0 && r.centreX - halfX < width_ && r.centreY + halfY >= 0 &&
          r.centreY - halfY < height_))
        return;
    const int xFrom = pixel(r.centreX - halfX, width_ - 1);
    const int xTo = pixel(r.centreX + halfX, width_ - 1);
    const int yFrom = pixel(r.centreY - halfY, height_ - 1);
    const int yTo = pixel(r.centreY + halfY, height_ - 1);
    for (int y = yFrom; y <= yTo; ++y)
        for (int x = xFrom; x <= xTo; ++x)
        {
            double share = 0;
            if (quarter >= 0)
                share = Overlap(r.centreX - halfX, r.centreX + halfX, x, x + 1.0) *
                        Overlap(r.centreY - halfY, r.centreY + halfY, y, y + 1.0);
            else
            {
                int inside = 0;
                for (int j = 0; j < kSupersampling; ++j)
                    for (int i = 0; i < kSupersampling; ++i)
                    {
                        const double dx = x + (i + 0.5) / kSupersampling - r.centreX;
                        const double dy = y + (j + 0.5) / kSupersampling - r.centreY;
                        const double u = dx * c + dy * s;
                        const double v = -dx * s + dy * c;
                        inside += std::fabs(u) <= r.width / 2 && std::fabs(v) <= r.height / 2;
                    }
                share = static_cast<double>(inside) / (kSupersampling * kSupersampling);
            }
            double paint = from;
            if (to && r.ramp)
            {
                // Where the pixel's centre lies along the ramp, 0 .. 1.
                const double dx = x + 0.5 - r.centreX;
                const double dy = y + 0.5 - r.centreY;
                const double u = dx * c + dy * s;
                const double v = -dx * s + dy * c;
                const double along = r.ramp->towards == 0   ? 0.5 - u / r.width
                                     : r.ramp->towards == 2 ? 0.5 + u / r.width
                                     : r.ramp->towards == 1 ? 0.5 - v / r.height
                                                            : 0.5 + v / r.height;
                paint = from + std::clamp(along, 0.0, 1.0) * (*to - from);
            }
            double& value = grey[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                                 static_cast<std::size_t>(x)];
            value += share * (paint - value);
        }
}

void PartPainter::Blur(std::vector<double>& grey) const
{
    if (blur_ <= 1 || width_ == 0 || height_ == 0)
        return;
    const int half = blur_ / 2;
    std::vector<double> rows(grey.size());
    const auto at = [&](const std::vector<double>& v, int x, int y)
    {
        x = std::clamp(x, 0, width_ - 1);
        y = std::clamp(y, 0, height_ - 1);
        return v[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                 static_cast<std::size_t>(x)];
    };
    const std::size_t w = static_cast<std::size_t>(width_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
        {
            double sum = 0;
            for (int k = -half; k <= half; ++k)
                sum += at(grey, x + k, y);
            rows[static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)] =
                sum / (2 * half + 1);
        }
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
        {
            double sum = 0;
            for (int k = -half; k <= half; ++k)
                sum += at(rows, x, y + k);
            grey[static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)] =
                sum / (2 * half + 1);
        }
}

void PartPainter::Paint(unsigned char* pixels, int pitch) const
{
    PaintPlane(-1, pixels, pitch);
}

void PartPainter::PaintOver(unsigned char* pixels, int pitch) const
{
    PaintPlane(-1, pixels, pitch, true);
}

void PartPainter::PaintPlane(int plane, unsigned char* pixels, int pitch, bool over) const
{
    std::vector<double> grey(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_),
                             boardGrey_);
    if (over)
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                grey[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                     static_cast<std::size_t>(x)] =
                    pixels[static_cast<std::ptrdiff_t>(y) * pitch + x];
    for (const PaintedRectangle& r : rectangles_)
    {
        const auto on = [plane](const PaintedColour& colour)
        {
            return plane == 0   ? colour.red
                   : plane == 1 ? colour.green
                   : plane == 2 ? colour.blue
                                : (colour.red + colour.green + colour.blue) / 3;
        };
        double paint = r.grey;
        if (plane >= 0 && r.colour)
            paint = on(*r.colour);
        std::optional<double> to;
        if (r.ramp && r.colour)
        {
            paint = on(*r.colour);
            to = on(r.ramp->to);
        }
        Cover(r, paint, to, grey);
    }
    Blur(grey);
    // The grey picture keeps the seed as given; each colour plane has noise of
    // its own.
    const std::uint64_t seed =
        plane < 0 ? noiseSeed_
                  : noiseSeed_ + 0x9E3779B97F4A7C15ULL * static_cast<std::uint64_t>(plane + 1);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
        {
            double value = grey[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                                static_cast<std::size_t>(x)];
            if (noiseSigma_ > 0)
                value += SeededGaussian(noiseSigma_, seed, static_cast<std::uint64_t>(x),
                                        static_cast<std::uint64_t>(y));
            pixels[static_cast<std::ptrdiff_t>(y) * pitch + x] =
                static_cast<unsigned char>(std::lround(std::clamp(value, 0.0, 255.0)));
        }
}

std::vector<unsigned char> PartPainter::Paint() const
{
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width_) *
                                      static_cast<std::size_t>(height_));
    Paint(pixels.data(), width_);
    return pixels;
}

} // namespace kyv::sim
