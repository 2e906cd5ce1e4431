/*
 * Draws the pad outlines of a component on the display, either in place or shifted and turned.
 * Each draw function names a package kind; PackagePads then builds a list of pad rectangles in
 * display pixels, and DrawPads or DrawTurnedPads strokes them. Plain outlines read
 * current_pad_info() and turned ones saved_pad_info(), so the matching record has to be filled
 * before the call. The three-lead and multi-lead layouts also depend on the orientation flags of
 * the current device. Drawing returns -1 when no pixel scale is available, otherwise 0.
 */
#include "engine/board/legacy/footprint/PackageOverlays.h"

#include "engine/board/legacy/CameraPixels.h"
#include "engine/board/legacy/TruncateToInt.h"
#include "engine/board/legacy/library/OrientationAccessors.h"
#include "engine/image/display/DisplayApi.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace
{

constexpr int kOutlineColour = 5;
constexpr int kRotatedColour = 3;
// Pads drawn per row at most (a row count read from a package file could
// otherwise keep the display busy without end).
constexpr long long kMostPadsPerRow = 1000;

// One pad: centre and half sizes in display pixels.
struct Pad
{
    int cx, cy, halfW, halfH;
};

using Pixels = CameraPixels;

bool IsAxisX(int orientation)
{
    return orientation == 90 || orientation == 270;
}

// Value 3 is the distance between the two pad centres, value 1 the pad size along the line joining
// them and value 2 the size across it. At one unit per pixel, values 20, 40 and 100 at orientation
// 90 give centres at cx - 50 and cx + 50 with half sizes 10 and 20. Other orientations than 90 and
// 270 stack the pads vertically.
std::vector<Pad> TwoLeadPads(const PadInfo& p, const Pixels& px, int cx, int cy, int orientation)
{
    if (IsAxisX(orientation))
    {
        const int h3 = px.X(p.Value(3)) / 2;
        const int hw = px.X(p.Value(1)) / 2, hh = px.Y(p.Value(2)) / 2;
        return {{cx - h3, cy, hw, hh}, {cx + h3, cy, hw, hh}};
    }
    const int h3 = px.Y(p.Value(3)) / 2;
    const int hw = px.X(p.Value(2)) / 2, hh = px.Y(p.Value(1)) / 2;
    return {{cx, cy - h3, hw, hh}, {cx, cy + h3, hw, hh}};
}

// The type's orientation offset: the first of its 0, 90, 180 and 270 flags
// that is set, 0 when none is.
int OrientationOffset(const int flags[4])
{
    // The lowest index wins when several flags are set: {0, 0, 1, 1} gives 180.
    for (int i = 0; i < 4; ++i)
        if (flags[i] != 0)
            return 90 * i;
    return 0;
}

std::vector<Pad> ThreeLeadPads(const PadInfo& p, const Pixels& px, int cx, int cy, int orientation,
                               const int flags[4])
{
    // The sum wraps at a full turn: orientation 270 with offset 180 is 450, thus 90, which puts
    // the pair right of the centre and the single pad left.
    const int turned = (orientation + OrientationOffset(flags)) % 360;
    if (turned == 0 || turned == 180)
    {
        // Value 4 separates the pair's line from the single pad, value 5 the two pads of the pair.
        // Each is halved because the pads are placed to both sides of the centre.
        const int s4 = px.Y(p.Value(4)) / 2, s5 = px.X(p.Value(5)) / 2;
        const int hw = px.X(p.Value(2)) / 2, hh = px.Y(p.Value(1)) / 2;
        const int pairY = turned == 0 ? cy + s4 : cy - s4;
        const int singleY = turned == 0 ? cy - s4 : cy + s4;
        return {{cx - s5, pairY, hw, hh}, {cx + s5, pairY, hw, hh}, {cx, singleY, hw, hh}};
    }
    if (turned == 90 || turned == 270)
    {
        const int s4 = px.X(p.Value(4)) / 2, s5 = px.Y(p.Value(5)) / 2;
        const int hw = px.X(p.Value(1)) / 2, hh = px.Y(p.Value(2)) / 2;
        const int pairX = turned == 90 ? cx + s4 : cx - s4;
        const int singleX = turned == 90 ? cx - s4 : cx + s4;
        return {{pairX, cy - s5, hw, hh}, {pairX, cy + s5, hw, hh}, {singleX, cy, hw, hh}};
    }
    // An angle that is not a quarter turn from 0 to 270 has no layout, so nothing is drawn.
    return {};
}

enum class Side
{
    Left,
    Right,
    Upper,
    Lower
};

// One row of pads given as values of the pad info: length L, width W, span S,
// pitch P and count N. The pads lie on a line S / 2 from the centre, P apart,
// centred on the centre along the line.
struct RowValues
{
    // These are value numbers to look up in the PadInfo, not measures: n = 10 means that value 10
    // holds the count.
    int l, w, s, p, n;
};

// Left and right rows run along y, upper and lower ones along x, so length and pitch take the
// scale of the running axis and width and span that of the other.
void AddRow(std::vector<Pad>& pads, const PadInfo& info, const Pixels& px, int cx, int cy,
            Side side, RowValues v)
{
    const bool vertical = side == Side::Left || side == Side::Right;
    const int length = vertical ? px.Y(info.Value(v.l)) : px.X(info.Value(v.l));
    const int width = vertical ? px.X(info.Value(v.w)) : px.Y(info.Value(v.w));
    const int halfSpan = vertical ? px.X(info.Value(v.s)) / 2 : px.Y(info.Value(v.s)) / 2;
    // Wide integers keep (count - 1) * pitch from overflowing 32 bits with large values from a
    // file.
    const long long pitch = vertical ? px.Y(info.Value(v.p)) : px.X(info.Value(v.p));
    const long long count = std::min<long long>(info.Value(v.n), kMostPadsPerRow);
    // Distance from the row's centre to its first pad centre. Four pads of length 20 at pitch 50
    // give (150 + 20) / 2 - 10 = 75, so the pads lie at 75, 25, -25 and -75. A count of zero or
    // less adds no pads.
    const long long along = ((count - 1) * pitch + length) / 2 - length / 2;
    for (long long k = 0; k < count; ++k)
    {
        if (vertical)
        {
            const int x = side == Side::Left ? cx - halfSpan : cx + halfSpan;
            pads.push_back({x, TruncateToInt(cy + along - k * pitch), width / 2, length / 2});
        }
        else
        {
            const int y = side == Side::Upper ? cy - halfSpan : cy + halfSpan;
            pads.push_back({TruncateToInt(cx - along + k * pitch), y, length / 2, width / 2});
        }
    }
}

std::vector<Pad> MultiLeadPads(const PadInfo& p, const Pixels& px, int cx, int cy, int orientation,
                               const int flags[4])
{
    // A pair of opposite rows counts only when both its rows have pins; one filled row alone does
    // not make a set.
    const bool setA = p.Value(10) > 0 && p.Value(11) > 0;
    const bool setB = p.Value(12) > 0 && p.Value(13) > 0;
    // True when the orientation and a set flag share an axis: orientation 90 with flags[1] or
    // flags[3] is aligned, with flags[0] alone it is not.
    const bool aligned = ((orientation == 0 || orientation == 180) && (flags[0] || flags[2])) ||
                         ((orientation == 90 || orientation == 270) && (flags[1] || flags[3]));
    std::vector<Pad> pads;
    const auto row = [&](Side side, RowValues v) { AddRow(pads, p, px, cx, cy, side, v); };
    if (setA && setB)
    {
        // With both pairs present the rows keep fixed sides, whatever the orientation and flags.
        row(Side::Upper, {2, 1, 14, 6, 10});
        row(Side::Lower, {2, 1, 14, 7, 11});
        row(Side::Left, {2, 1, 15, 9, 13});
        row(Side::Right, {2, 1, 15, 8, 12});
    }
    else if (setA && aligned)
    {
        row(Side::Upper, {1, 2, 14, 6, 10});
        row(Side::Lower, {1, 2, 14, 7, 11});
    }
    else if (setA)
    {
        row(Side::Left, {1, 2, 14, 6, 11});
        row(Side::Right, {1, 2, 14, 7, 10});
    }
    else if (setB && aligned && orientation == 270)
    {
        // The 90 case below swaps these two rows: the row of values 9 and 13 is the upper one at
        // 270 and the lower one at 90.
        row(Side::Upper, {2, 1, 15, 9, 13});
        row(Side::Lower, {2, 1, 15, 8, 12});
    }
    else if (setB && aligned && orientation == 90)
    {
        row(Side::Upper, {2, 1, 15, 8, 12});
        row(Side::Lower, {2, 1, 15, 9, 13});
    }
    else if (setB)
    {
        // Not aligned, or aligned at 0 or 180, which has no rows of its own.
        row(Side::Left, {2, 1, 15, 9, 13});
        row(Side::Right, {2, 1, 15, 8, 12});
    }
    // Empty when neither pair is complete; the drawing loops then have nothing to do.
    return pads;
}

void DrawPads(const std::vector<Pad>& pads)
{
    display_set_colour(kOutlineColour);
    for (const Pad& p : pads)
    {
        // Half sizes were cut to whole pixels, so a pad 21 pixels wide is drawn from cx - 10 to cx
        // + 10.
        const int x0 = p.cx - p.halfW, x1 = p.cx + p.halfW;
        const int y0 = p.cy - p.halfH, y1 = p.cy + p.halfH;
        display_line(x0, y0, x1, y0);
        display_line(x1, y0, x1, y1);
        display_line(x1, y1, x0, y1);
        display_line(x0, y1, x0, y0);
    }
}

// The pads' corners turned by angle degrees about (cx, cy).
void DrawTurnedPads(const std::vector<Pad>& pads, int cx, int cy, double angle)
{
    const double radians = angle * std::numbers::pi / 180.0;
    const double c = std::cos(radians), s = std::sin(radians);
    display_set_colour(kRotatedColour);
    for (const Pad& p : pads)
    {
        // The corners are listed in order round the pad, which lets the loop below join
        // neighbours.
        const int xs[4] = {p.cx - p.halfW, p.cx + p.halfW, p.cx + p.halfW, p.cx - p.halfW};
        const int ys[4] = {p.cy - p.halfH, p.cy - p.halfH, p.cy + p.halfH, p.cy + p.halfH};
        int tx[4], ty[4];
        for (int i = 0; i < 4; ++i)
        {
            // Offsets are taken from the common centre, not from each pad's own, so the package
            // turns as one body. At 90 degrees a corner at (10, 0) from the centre moves to (0,
            // 10).
            const double ox = xs[i] - cx, oy = ys[i] - cy;
            tx[i] = TruncateToInt(cx + ox * c - oy * s);
            ty[i] = TruncateToInt(cy + ox * s + oy * c);
        }
        // The remainder brings the last corner back to the first and closes the outline.
        for (int i = 0; i < 4; ++i)
            display_line(tx[i], ty[i], tx[(i + 1) % 4], ty[(i + 1) % 4]);
    }
}

enum class Package
{
    TwoLead,
    ThreeLead,
    Multi
};

std::vector<Pad> PackagePads(Package package, const PadInfo& info, const Pixels& px, int cx, int cy,
                             int orientation)
{
    // The flags are fetched just for the layouts that read them; the two-lead one depends on the
    // orientation alone.
    int flags[4] = {0, 0, 0, 0};
    if (package != Package::TwoLead)
        get_cur_dev_orientation_flags(flags);
    switch (package)
    {
    case Package::TwoLead:
        return TwoLeadPads(info, px, cx, cy, orientation);
    case Package::ThreeLead:
        return ThreeLeadPads(info, px, cx, cy, orientation, flags);
    case Package::Multi:
        return MultiLeadPads(info, px, cx, cy, orientation, flags);
    }
    // Reached only by a Package value outside the three enumerators.
    return {};
}

int DrawOutline(Package package, int x, int y, int orientation)
{
    const std::optional<Pixels> px = Pixels::Get();
    if (!px)
        return -1;
    DrawPads(PackagePads(package, current_pad_info(), *px, px->X(x), px->Y(y), orientation));
    return 0;
}

int DrawRotated(Package package, int x, int y, int orientation, int dx, int dy, double angle)
{
    const std::optional<Pixels> px = Pixels::Get();
    if (!px)
        return -1;
    // The displaced centre serves both as layout centre and as pivot, so the shift is applied
    // before the turn and is not itself rotated.
    const int cx = px->X(x) + px->X(dx);
    const int cy = px->Y(y) + px->Y(dy);
    DrawTurnedPads(PackagePads(package, saved_pad_info(), *px, cx, cy, orientation), cx, cy, angle);
    return 0;
}

} // namespace

PadInfo& current_pad_info()
{
    static PadInfo info;
    return info;
}

// Separate from current_pad_info(), so a new lookup by find_pad_info does not change what the
// turned overlays draw.
PadInfo& saved_pad_info()
{
    static PadInfo info;
    return info;
}

int draw_2lead_outline(int x, int y, int orientation)
{
    return DrawOutline(Package::TwoLead, x, y, orientation);
}

int draw_3lead_outline(int x, int y, int orientation)
{
    return DrawOutline(Package::ThreeLead, x, y, orientation);
}

int draw_multi_outline(int x, int y, int orientation)
{
    return DrawOutline(Package::Multi, x, y, orientation);
}

// The shift dx, dy is scaled like x and y, and angle is in degrees, unlike the radians of the
// coverage calculation.
int draw_2lead_rotated(int x, int y, int orientation, int dx, int dy, double angle)
{
    return DrawRotated(Package::TwoLead, x, y, orientation, dx, dy, angle);
}

int draw_3lead_rotated(int x, int y, int orientation, int dx, int dy, double angle)
{
    return DrawRotated(Package::ThreeLead, x, y, orientation, dx, dy, angle);
}

int draw_multi_rotated(int x, int y, int orientation, int dx, int dy, double angle)
{
    return DrawRotated(Package::Multi, x, y, orientation, dx, dy, angle);
}
