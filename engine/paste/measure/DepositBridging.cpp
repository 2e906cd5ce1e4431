// The bridging check of the deposit measure: a box beside the pad, right of
// it and/or below it, holds a bridge when one connected group of pixels above
// the bridge level runs from the pad's end of the box to the far end and is
// thicker than the type's bridge thickness all along.

#include "engine/frame/log/Console.h"
#include "engine/paste/CImageView.h"
#include "engine/paste/PasteDisplay.h"
#include "engine/paste/calibration/PasteScales.h"
#include "engine/paste/measure/DepositMeasure.h"
#include "engine/paste/measure/InspectionLocation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace
{
enum BoxDirection : int
{
    kRightBox = 0,
    kDownBox = 1,
};

constexpr std::uint8_t kCandidate = 255;
constexpr int kFirstLabel = 10;
constexpr int kLastLabel = 254;

int Trunc(double value)
{
    return static_cast<int>(value);
}

// The pixels of the box at or above the bridge level (and not above the
// ceiling), 255 in a box-sized mask; labels of traced contours go in later.
// The mask lives in a buffer that the caller keeps from one box to the next,
// with a border of one empty pixel around the box, so that a step of the
// contour tracer needs no bounds test: outside the box nothing is set.
class BridgeMask
{
public:
    BridgeMask(std::vector<std::uint8_t>& buffer, const GreyImageView& image, const PasteRect& box,
               int level, int ceiling)
        : width_(box.width), height_(box.height), stride_(box.width + 2), pixels_(buffer)
    {
        pixels_.assign(static_cast<std::size_t>(stride_) * (height_ + 2), 0);
        for (int y = 0; y < height_; ++y)
        {
            const std::uint8_t* line = image.Row(box.y + y) + box.x;
            std::uint8_t* out = &At(0, y);
            for (int x = 0; x < width_; ++x)
            {
                const int g = line[x];
                // A negative level inverts the test.
                const bool set =
                    level >= 0 ? (g >= level && g <= ceiling) : (g <= -level && g >= ceiling);
                out[x] = set ? kCandidate : 0;
            }
        }
    }

    int Width() const { return width_; }
    int Height() const { return height_; }
    std::uint8_t& At(int x, int y) { return pixels_[Index(x, y)]; }

    // The smallest number of set pixels over the columns (right box) or rows
    // (down box).
    int ThinnestSection(int direction)
    {
        int thinnest = direction == kRightBox ? height_ : width_;
        const int sections = direction == kRightBox ? width_ : height_;
        const int length = direction == kRightBox ? height_ : width_;
        for (int s = 0; s < sections; ++s)
        {
            int count = 0;
            for (int i = 0; i < length; ++i)
                count += (direction == kRightBox ? At(s, i) : At(i, s)) != 0 ? 1 : 0;
            thinnest = std::min(thinnest, count);
        }
        return thinnest;
    }

    // Follows the contour of the component holding (x, y) and labels it;
    // true when it touches both ends of the box. A walk that neither gets
    // there nor comes back to its start within 100 steps per pixel of the
    // box's longer side sets loopError.
    //
    // The walk's next position and direction depend only on where it stands
    // and which way it looks (to the walk, the pixels it labels are as set as
    // before), so it runs in a circle once it meets a position and direction
    // again. Such a circle never passes the start, and the ends it touches
    // were all touched on its first round: the walk would go on to its step
    // limit with nothing changed. It is cut short there with the same result
    // (Brent's cycle finding: one comparison per step, no memory).
    bool TraceContour(int label, int startX, int startY, int direction, bool& loopError)
    {
        static constexpr std::array<int, 8> kDx = {-1, 0, 1, 1, 1, 0, -1, -1};
        static constexpr std::array<int, 8> kDy = {1, 1, 1, 0, -1, -1, -1, 0};
        static constexpr std::array<int, 8> kNext = {6, 0, 0, 2, 2, 4, 4, 6};
        std::array<std::ptrdiff_t, 8> offset{};
        for (int s = 0; s < 8; ++s)
            offset[s] = static_cast<std::ptrdiff_t>(kDy[s]) * stride_ + kDx[s];
        const auto label8 = static_cast<std::uint8_t>(label);
        std::uint8_t* const mask = pixels_.data();
        const bool right = direction == kRightBox;
        const int last = right ? width_ - 1 : height_ - 1;
        const std::ptrdiff_t start = Index(startX, startY);
        std::ptrdiff_t at = start;
        mask[at] = label8;
        // The start pixel itself can only mark the near end.
        bool nearEnd = (right ? startX : startY) == 1;
        bool farEnd = false;
        const long limit = 100L * std::max(width_, height_);
        int x = startX, y = startY, state = 0;
        long steps = 0;
        loopError = false;
        // Brent: the walk's state (position and direction) at the last power
        // of two steps, and the steps taken since.
        std::ptrdiff_t savedAt = start;
        int savedState = 0;
        long power = 1, sinceSaved = 0;
        for (;;)
        {
            if (nearEnd && farEnd)
                return true;
            if (++steps > limit)
            {
                loopError = true;
                return false;
            }
            const std::ptrdiff_t next = at + offset[state];
            const std::uint8_t value = mask[next];
            if (value == kCandidate || value == label8)
            {
                at = next;
                x += kDx[state];
                y += kDy[state];
                mask[at] = label8;
                const int along = right ? x : y;
                nearEnd = nearEnd || along == 1;
                farEnd = farEnd || along == last;
                state = kNext[state];
            }
            else
            {
                state = (state + 1) & 7;
            }
            if (at == start && state == 0)
                return nearEnd && farEnd;
            if (at == savedAt && state == savedState && !(nearEnd && farEnd))
            {
                loopError = true;
                return false;
            }
            if (++sinceSaved == power)
            {
                savedAt = at;
                savedState = state;
                power *= 2;
                sinceSaved = 0;
            }
        }
    }

    // True when a component spans the box from its near to its far end.
    bool FindSpan(int direction, const std::string& locationName)
    {
        int label = kFirstLabel;
        for (int y = 1; y < height_; ++y)
        {
            const std::uint8_t* row = &At(0, y);
            int x = 1;
            while (x < width_)
            {
                const std::uint8_t value = row[x];
                if (value == kCandidate)
                {
                    // Labels live in the mask's bytes: once they run out no
                    // further component can be told apart.
                    if (label > kLastLabel)
                        return false;
                    bool loopError = false;
                    if (TraceContour(label, x, y, direction, loopError))
                        return true;
                    if (loopError)
                        ConsolePrintf("***** BRIDGE LOOP ERROR - %s\n", locationName.c_str());
                    ++label;
                    ++x;
                }
                else if (value != 0)
                {
                    while (x < width_ && row[x] == value)
                        ++x;
                }
                else
                {
                    ++x;
                }
            }
        }
        return false;
    }

private:
    std::ptrdiff_t Index(int x, int y) const
    {
        return static_cast<std::ptrdiff_t>(y + 1) * stride_ + (x + 1);
    }

    int width_;
    int height_;
    int stride_;
    std::vector<std::uint8_t>& pixels_;
};

// The box adjustments of one set, already taken from the location.
struct BoxSet
{
    int lengthAdded;
    int startAlong; // added to the start along the box
    int widthAdded;
    int startAcross; // added to the start across the box
    int colour;
};

// Set A is parameters 123-126, set B 127-130.
BoxSet RightBoxSet(const InspectionLocation& loc)
{
    const auto& p = loc.paste.boxAdjustments;
    if (!loc.quarterTurn)
        return {Trunc(p[0] + 0.5), Trunc(p[2] - Trunc(p[0] / 2) + 0.5), Trunc(p[1] + 0.5),
                -Trunc(p[3] + Trunc(p[1] / 2) - 0.5), PasteDisplay::Yellow};
    return {Trunc(p[5] + 0.5), Trunc(p[7] - Trunc(p[5] / 2) + 0.5), Trunc(p[4] + 0.5),
            -Trunc(p[6] + Trunc(p[4] / 2) - 0.5), PasteDisplay::Cyan};
}

BoxSet DownBoxSet(const InspectionLocation& loc)
{
    const auto& p = loc.paste.boxAdjustments;
    if (!loc.quarterTurn)
        return {Trunc(p[5] + 0.5), -Trunc(p[7] + Trunc(p[5] / 2) - 0.5), Trunc(p[4] + 0.5),
                Trunc(p[6] - Trunc(p[4] / 2) + 0.5), PasteDisplay::Cyan};
    return {Trunc(p[0] + 0.5), -Trunc(p[2] + Trunc(p[0] / 2) - 0.5), Trunc(p[1] + 0.5),
            Trunc(p[3] - Trunc(p[1] / 2) + 0.5), PasteDisplay::Yellow};
}
} // namespace

int DepositMeasure::CheckBridging(int bridgeLevel, int ceiling, int centroidX, int centroidY)
{
    const GreyImageView view = ViewOfImage(image_);
    if (location_ == nullptr || view.pixels == nullptr)
        return 0;
    const InspectionLocation& loc = *location_;
    // The configured reduction is read and kept, but the boxes are always
    // checked at their full length.
    const int reduction = 0;
    bool right = false, down = false;
    switch (loc.paste.bridgingMode)
    {
    case 1:
        right = true;
        break;
    case 2:
        down = true;
        break;
    case 3:
        right = down = true;
        break;
    case 4:
    case 5:
    {
        const long widthUm = std::lround(services_.scales.PixelsToMicronsX(loc.nominalWidth));
        const long heightUm = std::lround(services_.scales.ScanLinesToMicrons(loc.nominalHeight));
        const bool longSideAcross = loc.paste.bridgingMode == 4;
        right = longSideAcross ? widthUm < heightUm : heightUm < widthUm;
        down = longSideAcross ? heightUm < widthUm : widthUm < heightUm;
        break;
    }
    default:
        break;
    }
    bool bridged = false;
    if (right)
        bridged = CheckRightBox(view, bridgeLevel, ceiling, centroidX, centroidY, reduction);
    if (down)
        bridged =
            CheckDownBox(view, bridgeLevel, ceiling, centroidX, centroidY, reduction) || bridged;
    return bridged ? 1 : 0;
}

bool DepositMeasure::CheckRightBox(const GreyImageView& view, int bridgeLevel, int ceiling, int cx,
                                   int cy, int reduction)
{
    const InspectionLocation& loc = *location_;
    const double w = loc.nominalWidth, h = loc.nominalHeight;
    const PasteRect roi = view.Roi();
    int y0 = cy >= roi.y + h / 2 ? Trunc(cy - h / 2) : roi.y;
    int length, x0;
    if (w > h)
    {
        length = Trunc(1.5 * h);
        x0 = Trunc(w / 2 + cx - h / 4);
    }
    else
    {
        length = Trunc(1.5 * w);
        x0 = Trunc(cx + w / 4);
    }
    if (x0 < 0 || x0 > view.width - 2 || y0 < 0 || y0 > view.height - 2)
    {
        std::puts("Error: No room to place RIGHT bridge box!");
        return false;
    }
    const BoxSet set = RightBoxSet(loc);
    length += set.lengthAdded;
    x0 += set.startAlong;
    if (x0 + length > view.width - 2)
        length = view.width - x0 - 2;
    length = Trunc((1 - reduction / 100.0) * length);
    int boxHeight = y0 + h <= view.height - 1 ? Trunc(h) : view.height - y0 - 1;
    boxHeight += set.widthAdded;
    y0 += set.startAcross;
    if (length <= 0 || boxHeight <= 0 || x0 < roi.x || y0 < roi.y)
        return false;
    return BridgeInBox(view, PasteRect{x0, y0, length, boxHeight}, bridgeLevel, ceiling, 0,
                       set.colour);
}

bool DepositMeasure::CheckDownBox(const GreyImageView& view, int bridgeLevel, int ceiling, int cx,
                                  int cy, int reduction)
{
    const InspectionLocation& loc = *location_;
    const double w = loc.nominalWidth, h = loc.nominalHeight;
    const PasteRect roi = view.Roi();
    int x0 = cx >= roi.x + w / 2 ? Trunc(cx - w / 2) : roi.x;
    int length, y0;
    if (w >= h)
    {
        length = Trunc(1.5 * h);
        y0 = Trunc(cy + h / 4);
    }
    else
    {
        length = Trunc(1.5 * w);
        y0 = Trunc(h / 2 + cy - w / 4);
    }
    if (x0 < 0 || x0 > view.width - 2 || y0 < 0 || y0 > view.height - 2)
        return false;
    const BoxSet set = DownBoxSet(loc);
    length += set.lengthAdded;
    y0 += set.startAlong;
    int boxWidth = x0 + w <= view.width - 1 ? Trunc(w) : view.width - x0 - 1;
    if (y0 + length > view.height - 2)
        length = view.height - y0 - 2;
    length = Trunc((1 - reduction / 100.0) * length);
    boxWidth += set.widthAdded;
    x0 += set.startAcross;
    if (boxWidth <= 0 || length <= 0 || x0 < roi.x || y0 < roi.y)
        return false;
    return BridgeInBox(view, PasteRect{x0, y0, boxWidth, length}, bridgeLevel, ceiling, 1,
                       set.colour);
}

bool DepositMeasure::BridgeInBox(const GreyImageView& view, const PasteRect& box, int bridgeLevel,
                                 int ceiling, int direction, int colour)
{
    // Adjustments can push a box over the image's edge: only the part inside
    // the image is examined.
    const int x1 = std::min(box.x + box.width, view.width);
    const int y1 = std::min(box.y + box.height, view.height);
    const PasteRect inside{box.x, box.y, x1 - box.x, y1 - box.y};
    if (inside.width <= 0 || inside.height <= 0)
        return false;
    if (Shown())
    {
        services_.display->SetColour(colour);
        services_.display->DrawBox(inside.x + displayX_, inside.y + displayY_,
                                   inside.x + inside.width + displayX_,
                                   inside.y + inside.height + displayY_);
    }
    BridgeMask mask(bridgeMask_, view, inside, bridgeLevel, ceiling);
    if (!mask.FindSpan(direction, location_->name))
        return false;
    const double thickness =
        direction == kRightBox
            ? services_.scales.MicronsToScanLines(location_->paste.bridgeThickness)
            : services_.scales.MicronsToPixelsX(location_->paste.bridgeThickness);
    return mask.ThinnestSection(direction) > thickness;
}
