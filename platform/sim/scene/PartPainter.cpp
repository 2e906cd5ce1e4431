/*
 * Draws pictures of parts as turned rectangles, flat or shaded from one side to the other, in one
 * grey plane or in three colour planes. The Add methods and the setters record rectangles, blur
 * and noise without touching a pixel, so they must be called before the painting they are meant
 * for. Paint, PaintOver and PaintColour all end in PaintPlane, which mixes the rectangles into a
 * plane of doubles in the order they were added, blurs it, then adds noise and rounds to bytes.
 * Coordinates are picture pixels, pixel x spanning [x, x + 1), and angles are degrees turning the
 * x axis towards the y axis.
 */
#include "platform/sim/scene/PartPainter.h"

#include "platform/sim/scene/SceneNoise.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace kyv::sim
{

namespace
{

// Samples a side: a pixel on the edge of a turned rectangle is judged by 8 x 8 = 64 points, so its
// share comes in steps of 1/64. More samples would lie nearer the pixel's corner, 0.5 x sqrt 2 =
// 0.71 from the centre, which kSampleReach still covers.
constexpr int kSupersampling = 8;
// Farther than any of a pixel's samples lies from its centre on a turned
// rectangle's axes (0.4375 x sqrt 2 = 0.62), with room for rounding: a pixel
// whose centre lies deeper inside or farther outside has every sample on one
// side, and its share is 1 or 0 without counting them.
constexpr double kSampleReach = 0.75;

// Length shared by two intervals; the floor of 0 keeps disjoint ones from giving a negative share.
// For example [0.25, 3] against pixel [0, 1] gives 0.75.
double Overlap(double a1, double a2, double b1, double b2)
{
    return std::max(0.0, std::min(a2, b2) - std::max(a1, b1));
}

// Sets plane to width x height values, each value: the first row filled, the
// others copied from it (a block copy, where a value-by-value fill is checked
// store by store in the instrumented build).
void FillPlane(std::vector<double>& plane, std::size_t width, std::size_t height, double value)
{
    // The vector may still hold an earlier picture, and resize keeps old values, so each row has
    // to be written again below.
    plane.resize(width * height);
    if (plane.empty())
        return;
    std::fill_n(plane.begin(), width, value);
    for (std::size_t row = 1; row < height; ++row)
        std::memcpy(plane.data() + row * width, plane.data(), width * sizeof(double));
}

// An angle that turns the rectangle onto the axes (a multiple of 90
// degrees): the quarter turns, else -1.
int QuarterTurns(double degrees)
{
    const double quarters = degrees / 90;
    const double whole = std::round(quarters);
    // The tolerance takes up rounding in angles that were computed, such as those from atan2 in
    // AddBridge. Anything beyond it goes to the sampled path of Cover.
    if (std::fabs(quarters - whole) > 1e-12)
        return -1;
    // Only odd or even matters, since a half turn maps a rectangle onto itself: 180 gives 0, while
    // 270 and -90 give 1, meaning width and height change places. The remainder is taken in double
    // so that a large angle cannot overflow the int.
    return static_cast<int>(std::fmod(std::fabs(whole), 2.0));
}

} // namespace

// Negative sizes become 0, so the test for an empty picture in PaintPlane is enough and the later
// casts to std::size_t cannot wrap.
PartPainter::PartPainter(int width, int height, double boardGrey)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), boardGrey_(boardGrey)
{
}

PartPainter& PartPainter::Add(const PaintedRectangle& rectangle)
{
    // The order of this list is the order of painting: a later rectangle covers an earlier one
    // where they meet.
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

// Adds a rectangle given in the chip's own directions, from the chip's centre. At angle 0, along
// is the picture's x for a sideBySide chip and its y otherwise, so offsets and sizes are swapped
// together. For example a sideBySide chip at 90 degrees puts along = 10, across = 0 at (0, 10)
// from the centre.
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
    // The body goes first at full length, as the terminations are painted over its ends.
    part(0, chip.length, chip.width, kPaintedBodyGrey);
    for (const int end : {1, 2})
    {
        // End 1 lies on the negative side of the along direction and end 2 on the positive side;
        // AddFillets uses the same convention.
        const double sign = end == 1 ? -1 : 1;
        if (chip.liftedEnd == end)
        {
            // Standing up, the termination shows only its top face.
            const double shortLength = chip.terminationLength / 2;
            // The short face stays flush with the chip's end: with length 100 and
            // terminationLength 20 it is 10 long and centred 45 out, covering 40 to 50. The
            // continue then leaves this end without a joint.
            part(sign * (half - shortLength / 2), shortLength, chip.width,
                 kPaintedLiftedTerminationGrey);
            continue;
        }
        // Sits inside the chip's end, whereas the joint below starts at the end and runs outwards:
        // with half = 50, terminationLength 20 and jointLength 8 they cover 30 to 50 and 50 to 58.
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
        // The gap is measured outwards from the chip's end: half = 50, gap 2 and length 6 give a
        // centre at 55, covering 52 to 58. The sign is not applied to offset, so a positive offset
        // moves both fillets to the same side of the chip. A length of 0 or less adds nothing.
        if (f.length > 0)
            AddAlongChip(chip, sign * (half + f.gap + f.length / 2), f.offset, f.length, f.width,
                         grey);
    }
    return *this;
}

PartPainter& PartPainter::AddBridge(double x0, double y0, double x1, double y1, double width,
                                    double grey)
{
    // The segment's length becomes the rectangle's width, turned to the segment's direction: (0,
    // 0) to (3, 4) gives 5 at about 53.13 degrees. Equal end points give a length of 0, which
    // covers no pixel.
    const double length = std::hypot(x1 - x0, y1 - y0);
    const double degrees = std::atan2(y1 - y0, x1 - x0) * 180 / 3.141592653589793;
    return Add({(x0 + x1) / 2, (y0 + y1) / 2, length, width, degrees, grey});
}

PartPainter& PartPainter::SetBlur(int window)
{
    // A window of 1 or less leaves the picture unblurred.
    blur_ = window;
    return *this;
}

PartPainter& PartPainter::SetNoise(double sigma, std::uint64_t seed)
{
    // A sigma of 0 or less turns the noise off.
    noiseSigma_ = sigma;
    noiseSeed_ = seed;
    return *this;
}

PartPainter& PartPainter::AddColoured(const PaintedRectangle& rectangle,
                                      const PaintedColour& colour)
{
    PaintedRectangle coloured = rectangle;
    // Replaces the grey given by the caller with the mean of the colour, so the grey picture
    // agrees with the colour planes: (30, 60, 90) shows as 60.
    coloured.grey = (colour.red + colour.green + colour.blue) / 3;
    coloured.colour = colour;
    return Add(coloured);
}

PartPainter& PartPainter::AddCopper(double cx, double cy, double width, double height, double angle)
{
    // The grey of 0 is a placeholder that AddColoured overwrites.
    return AddColoured({cx, cy, width, height, angle, 0}, kPaintedCopperColour);
}

PartPainter& PartPainter::AddFillet(const PaintedFillet& f)
{
    PaintedRectangle r{f.centreX, f.centreY, f.width, f.height, 0, 0};
    r.grey = (f.atLead.red + f.atLead.green + f.atLead.blue) / 3;
    r.colour = f.atLead;
    // The shading starts from atLead and reaches atPad at the side the ramp points to. The mask
    // keeps the side within 0 to 3, so an ori of 5 counts as 1.
    r.ramp = PaintedRamp{f.atPad, f.ori & 3};
    return Add(r);
}

void PartPainter::PaintColour(unsigned char* red, unsigned char* green, unsigned char* blue,
                              int pitch) const
{
    // Each plane is a full painting pass over the same rectangles; one that has no colour shows
    // its single grey in all three.
    PaintPlane(0, red, pitch);
    PaintPlane(1, green, pitch);
    PaintPlane(2, blue, pitch);
}

namespace
{

// A rectangle's half extents on the image axes, with its turn.
struct Extent
{
    double halfX = 0;
    double halfY = 0;
    double cosine = 1;
    double sine = 0;
    int quarter = 0; // see QuarterTurns
};

Extent ExtentOf(const PaintedRectangle& r)
{
    const double radians = r.angleDegrees * 3.141592653589793 / 180;
    Extent e;
    e.cosine = std::cos(radians);
    e.sine = std::sin(radians);
    e.quarter = QuarterTurns(r.angleDegrees);
    const double c = e.cosine;
    const double s = e.sine;
    // Half the size of the upright box around the turned rectangle. Quarter turns take the sides
    // directly, because the computed cosine of 90 degrees is not exactly 0. Otherwise 40 x 20 at
    // 30 degrees gives (0.866 x 40 + 0.5 x 20) / 2 = 22.3.
    e.halfX = e.quarter == 0   ? r.width / 2
              : e.quarter == 1 ? r.height / 2
                               : (std::fabs(c) * r.width + std::fabs(s) * r.height) / 2;
    e.halfY = e.quarter == 0   ? r.height / 2
              : e.quarter == 1 ? r.width / 2
                               : (std::fabs(s) * r.width + std::fabs(c) * r.height) / 2;
    return e;
}

// The centre of pixel (x, y) on the turned rectangle r's own axes: u along
// its width, v along its height, from its centre.
struct AxisPoint
{
    double u = 0;
    double v = 0;
};

AxisPoint PixelCentreOnAxes(int x, int y, const PaintedRectangle& r, double cosine, double sine)
{
    const double dx = x + 0.5 - r.centreX;
    const double dy = y + 0.5 - r.centreY;
    // The inverse of the rectangle's turn, so the edges lie at u = +-width / 2 and v = +-height /
    // 2 whatever the angle.
    return {dx * cosine + dy * sine, -dx * sine + dy * cosine};
}

// How far the centre of pixel (x, y) lies inside the turned rectangle r
// (negative: outside), on the nearer of its two axes.
double SampleDepth(int x, int y, const PaintedRectangle& r, double cosine, double sine)
{
    const AxisPoint p = PixelCentreOnAxes(x, y, r, cosine, sine);
    // For a 10 x 4 rectangle, a centre at (3, 0) gives min(2, 2) = 2 and one at (6, 0) gives
    // min(-1, 2) = -1.
    return std::min(r.width / 2 - std::fabs(p.u), r.height / 2 - std::fabs(p.v));
}

} // namespace

// The inclusive span of pixels the rectangle's upright box can touch, or nothing when it misses
// the picture. The picture must not be empty, which PaintPlane checks first, since the clamp needs
// a last pixel of at least 0.
std::optional<PartPainter::PixelSpan> PartPainter::Reach(const PaintedRectangle& r) const
{
    const Extent e = ExtentOf(r);
    // Written as a negated test so that a NaN coordinate also counts as a miss.
    if (!(r.centreX + e.halfX >= 0 && r.centreX - e.halfX < width_ && r.centreY + e.halfY >= 0 &&
          r.centreY - e.halfY < height_))
        return std::nullopt;
    // Held to the picture.
    const auto pixel = [](double v, int last)
    { return static_cast<int>(std::clamp(std::floor(v), 0.0, static_cast<double>(last))); };
    // The clamp comes before the cast to int, so coordinates far off the picture cannot overflow.
    // An edge exactly on a pixel border may take in one pixel too many, whose share is then 0.
    return PixelSpan{pixel(r.centreX - e.halfX, width_ - 1), pixel(r.centreX + e.halfX, width_ - 1),
                     pixel(r.centreY - e.halfY, height_ - 1),
                     pixel(r.centreY + e.halfY, height_ - 1)};
}

// Mixes one rectangle into the plane, which holds just the window's pixels, row by row. Without a
// `to` the paint is flat.
void PartPainter::Cover(const PaintedRectangle& r, double from, std::optional<double> to,
                        const PixelSpan& window, std::vector<double>& grey) const
{
    const std::optional<PixelSpan> reach = Reach(r);
    if (!reach)
        return;
    const Extent e = ExtentOf(r);
    const double c = e.cosine;
    const double s = e.sine;
    const int quarter = e.quarter;
    const double halfX = e.halfX;
    const double halfY = e.halfY;
    const int xFrom = std::max(reach->xFrom, window.xFrom);
    const int xTo = std::min(reach->xTo, window.xTo);
    const int yFrom = std::max(reach->yFrom, window.yFrom);
    const int yTo = std::min(reach->yTo, window.yTo);
    const auto windowWidth = static_cast<std::size_t>(window.xTo - window.xFrom + 1);
    for (int y = yFrom; y <= yTo; ++y)
        for (int x = xFrom; x <= xTo; ++x)
        {
            double share = 0;
            if (quarter >= 0)
                share = Overlap(r.centreX - halfX, r.centreX + halfX, x, x + 1.0) *
                        Overlap(r.centreY - halfY, r.centreY + halfY, y, y + 1.0);
            else if (const double depth = SampleDepth(x, y, r, c, s); depth >= kSampleReach)
                share = 1;
            else if (depth < -kSampleReach)
                continue;
            else
            {
                int inside = 0;
                for (int j = 0; j < kSupersampling; ++j)
                    for (int i = 0; i < kSupersampling; ++i)
                    {
                        // Samples sit at the middle of each eighth of the pixel, from 0.0625 to
                        // 0.9375.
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
                const auto [u, v] = PixelCentreOnAxes(x, y, r, c, s);
                // Reaches 1 at the side the ramp points to, v growing with the row number. With
                // width 10, towards 2 and u = 2.5 it is 0.75, so a ramp from 100 to 200 paints
                // 175. The clamp below is for edge pixels whose centre lies just outside the
                // rectangle.
                const double along = r.ramp->towards == 0   ? 0.5 - u / r.width
                                     : r.ramp->towards == 2 ? 0.5 + u / r.width
                                     : r.ramp->towards == 1 ? 0.5 - v / r.height
                                                            : 0.5 + v / r.height;
                paint = from + std::clamp(along, 0.0, 1.0) * (*to - from);
            }
            double& value = grey[static_cast<std::size_t>(y - window.yFrom) * windowWidth +
                                 static_cast<std::size_t>(x - window.xFrom)];
            // Moves the value towards the paint by the covered share: 60 under a paint of 200 with
            // share 0.25 becomes 95.
            value += share * (paint - value);
        }
}

// A box mean done as a row pass and then a column pass. It indexes by the picture's width, so the
// plane must cover the whole picture; PaintPlane keeps its window at full size whenever the blur
// is on.
void PartPainter::Blur(std::vector<double>& grey) const
{
    if (blur_ <= 1 || width_ == 0 || height_ == 0)
        return;
    // The mean takes 2 * half + 1 pixels, so an even window acts as the next odd one: 4 and 5 both
    // average 5.
    const int half = blur_ / 2;
    std::vector<double> rows(grey.size());
    const auto at = [&](const std::vector<double>& v, int x, int y)
    {
        // Beyond the border the nearest edge pixel is repeated, which lets the divisor stay the
        // same everywhere.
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
            // Can write in place because this pass reads from rows, not from grey.
            grey[static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)] =
                sum / (2 * half + 1);
        }
}

void PartPainter::Paint(unsigned char* pixels, int pitch) const
{
    PaintPlane(-1, pixels, pitch);
}

// The buffer must already hold a picture, as it is read before it is written. With a blur set,
// that picture is blurred along with the rectangles.
void PartPainter::PaintOver(unsigned char* pixels, int pitch) const
{
    PaintPlane(-1, pixels, pitch, true);
}

// Plane -1 is the grey picture, 0 to 2 are red, green and blue. Rows start pitch bytes apart, and
// bytes past the picture's width are left alone.
void PartPainter::PaintPlane(int plane, unsigned char* pixels, int pitch, bool over) const
{
    if (width_ == 0 || height_ == 0)
        return;
    // Only the pixels some rectangle can touch are painted in full: a blur
    // spreads them over the whole picture, else the rest keep the board grey
    // (or the picture under them) and take only the noise. A snap with a
    // part or two in view then costs no more than those parts.
    PixelSpan window{0, width_ - 1, 0, height_ - 1};
    if (blur_ <= 1)
    {
        std::optional<PixelSpan> touched;
        // Grows one box around the reach of every rectangle, so Cover never has to paint outside
        // the plane.
        for (const PaintedRectangle& r : rectangles_)
            if (const std::optional<PixelSpan> reach = Reach(r))
                touched = touched ? PixelSpan{std::min(touched->xFrom, reach->xFrom),
                                              std::max(touched->xTo, reach->xTo),
                                              std::min(touched->yFrom, reach->yFrom),
                                              std::max(touched->yTo, reach->yTo)}
                                  : *reach;
        window = touched.value_or(PixelSpan{});
    }
    const auto inWindow = [&](int x, int y)
    { return x >= window.xFrom && x <= window.xTo && y >= window.yFrom && y <= window.yTo; };
    // Held at 0 so that an empty span gives an empty plane instead of wrapping to a huge size.
    const auto windowWidth = static_cast<std::size_t>(std::max(window.xTo - window.xFrom + 1, 0));
    const auto windowHeight = static_cast<std::size_t>(std::max(window.yTo - window.yFrom + 1, 0));
    // Kept on the painting thread from one picture to the next: a picture's
    // plane runs to megabytes, and taken fresh each time the instrumented
    // build maps, poisons and unmaps it for every snap.
    thread_local std::vector<double> grey;
    FillPlane(grey, windowWidth, windowHeight, boardGrey_);
    if (over)
        for (int y = window.yFrom; y <= window.yTo; ++y)
            for (int x = window.xFrom; x <= window.xTo; ++x)
                grey[static_cast<std::size_t>(y - window.yFrom) * windowWidth +
                     static_cast<std::size_t>(x - window.xFrom)] =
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
        // A ramp takes effect only together with a colour; in the grey picture both its ends are
        // means of their three colours.
        if (r.ramp && r.colour)
        {
            paint = on(*r.colour);
            to = on(r.ramp->to);
        }
        Cover(r, paint, to, window, grey);
    }
    // Blurring before the noise is added keeps the noise sharp from pixel to pixel.
    Blur(grey);
    // The grey picture keeps the seed as given; each colour plane has noise of
    // its own.
    const std::uint64_t seed =
        plane < 0 ? noiseSeed_
                  : noiseSeed_ + 0x9E3779B97F4A7C15ULL * static_cast<std::uint64_t>(plane + 1);
    // Outside the window of an over-painting without noise nothing changes.
    const bool wholePicture = !over || noiseSigma_ > 0;
    for (int y = 0; y < height_; ++y)
    {
        const bool rowInWindow = y >= window.yFrom && y <= window.yTo;
        if (!rowInWindow && !wholePicture)
            continue;
        for (int x = 0; x < width_; ++x)
        {
            // The offset is computed as std::ptrdiff_t so that y * pitch does not overflow an int
            // on a large picture.
            unsigned char& pixel = pixels[static_cast<std::ptrdiff_t>(y) * pitch + x];
            double value = 0;
            if (inWindow(x, y))
                value = grey[static_cast<std::size_t>(y - window.yFrom) * windowWidth +
                             static_cast<std::size_t>(x - window.xFrom)];
            else if (!wholePicture)
                continue;
            else
                value = over ? pixel : boardGrey_;
            // Takes the picture's column and row, not the window's, so the noise arguments do not
            // shift when the parts in view change.
            if (noiseSigma_ > 0)
                value += SeededGaussian(noiseSigma_, seed, static_cast<std::uint64_t>(x),
                                        static_cast<std::uint64_t>(y));
            // Clamped before rounding, as noise can push the value below 0 or above 255, where the
            // cast would wrap.
            pixel = static_cast<unsigned char>(std::lround(std::clamp(value, 0.0, 255.0)));
        }
    }
}

std::vector<unsigned char> PartPainter::Paint() const
{
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width_) *
                                      static_cast<std::size_t>(height_));
    // The rows are packed, so the pitch is the width. An empty picture returns an empty vector.
    Paint(pixels.data(), width_);
    return pixels;
}

} // namespace kyv::sim
