#pragma once
// Painted 2-D pictures of components for the component algorithms' tests:
// a grey board with bright leads, pads and terminations and darker bodies,
// each a rectangle at a sub-pixel place and a small angle, painted in the
// order added (a later rectangle covers an earlier one by the share of each
// pixel it covers). Axis-parallel edges are exact area coverage, as the
// board scene's deposits; turned rectangles are 8 x 8 supersampled. A box
// blur and the scene's seeded noise may follow.
//
// Coordinates are image pixels: pixel (x, y) covers [x, x + 1) x [y, y + 1),
// y grows downward, and a positive angle turns a rectangle clockwise on the
// screen about its centre.

#include <cstdint>
#include <optional>
#include <vector>

namespace kyv::sim
{

inline constexpr double kPaintedBoardGrey = 60;
inline constexpr double kPaintedLeadGrey = 220;
inline constexpr double kPaintedPadGrey = 170;
inline constexpr double kPaintedTerminationGrey = 230;
inline constexpr double kPaintedBodyGrey = 30;

// A colour on the three colour planes (red, green, blue).
struct PaintedColour
{
    double red = 0;
    double green = 0;
    double blue = 0;
};

// Bare copper, near the colour the copper recolouring looks for by default
// (210, 100, 50).
inline constexpr PaintedColour kPaintedCopperColour{212, 98, 54};

// Bare copper of a pad as the joint lighting shows it: bright red and blue,
// middling green (the colour the joint measures count as copper).
inline constexpr PaintedColour kPaintedPadCopperColour{225, 150, 240};

// A paint that changes linearly across its rectangle: from the rectangle's
// own colour on the side opposite `towards` to `to` on the side `towards`
// (0 left, 1 up, 2 right, 3 down, before turning).
struct PaintedRamp
{
    PaintedColour to;
    int towards = 0;
};

struct PaintedRectangle
{
    double centreX = 0;
    double centreY = 0;
    double width = 0;  // along x before turning
    double height = 0; // along y before turning
    double angleDegrees = 0;
    double grey = 0;
    // Its colour on the colour planes; none: its grey on all three.
    std::optional<PaintedColour> colour = std::nullopt;
    // A colour ramp from `colour` (needed) to the ramp's own.
    std::optional<PaintedRamp> ramp = std::nullopt;
};

// A solder fillet between a lead end and its pad, seen under the coloured
// ring lights: its colour on each plane changes linearly along the joint,
// from atLead at the lead's side to atPad at the far side. `ori` is the side
// towards which the joint extends from its lead (0 left, 1 up, 2 right,
// 3 down), as the joint inspection names it.
struct PaintedFillet
{
    double centreX = 0;
    double centreY = 0;
    double width = 0;
    double height = 0;
    int ori = 0;
    PaintedColour atLead;
    PaintedColour atPad;
};

// Two-terminal chips with their solder joints: a dark body, a bright
// termination at each end and beyond it the joint, a brighter blob of
// solder. The chip's axis is vertical (joints one above the other, parts at
// 0 and 180 degrees) or, when sideBySide, horizontal; the whole chip then
// turns by angleDegrees about its centre. A lifted end (a tombstone: 1 the
// first end, top or left; 2 the second) has a short, brighter termination
// and no joint.
inline constexpr double kPaintedJointGrey = 240;
inline constexpr double kPaintedLiftedTerminationGrey = 255;

struct PaintedChip
{
    double centreX = 0;
    double centreY = 0;
    double length = 0; // along the axis, terminations included
    double width = 0;  // across the axis
    double terminationLength = 0;
    double jointLength = 0; // each joint beyond its termination, along the axis
    double jointWidth = 0;
    double angleDegrees = 0;
    bool sideBySide = false;
    int liftedEnd = 0;
};

// Solder after soldering: a fillet at an end of a chip, length along the
// chip's axis beginning gap beyond the chip's end (outward), width across,
// its middle offset across the axis (toward +x or +y before the chip turns).
struct PaintedChipFillet
{
    double length = 0;
    double width = 0;
    double gap = 0;
    double offset = 0;
};

class PartPainter
{
public:
    PartPainter(int width, int height, double boardGrey = kPaintedBoardGrey);

    PartPainter& Add(const PaintedRectangle& rectangle);
    PartPainter& AddLead(double cx, double cy, double width, double height, double angle = 0);
    PartPainter& AddPad(double cx, double cy, double width, double height, double angle = 0);
    PartPainter& AddTermination(double cx, double cy, double width, double height,
                                double angle = 0);
    PartPainter& AddBody(double cx, double cy, double width, double height, double angle = 0);
    // A chip with its terminations and joints (see PaintedChip).
    PartPainter& AddChip(const PaintedChip& chip);
    // Fillets at the chip's first (top or left) and second end; a length of
    // 0 paints none.
    PartPainter& AddFillets(const PaintedChip& chip, const PaintedChipFillet& first,
                            const PaintedChipFillet& second, double grey = kPaintedJointGrey);
    // A wave bridge: a band of solder of that width from (x0, y0) to
    // (x1, y1).
    PartPainter& AddBridge(double x0, double y0, double x1, double y1, double width,
                           double grey = kPaintedJointGrey);
    // A box blur of window x window pixels (odd; 1 or less: none), the
    // image's edge repeated beyond it.
    PartPainter& SetBlur(int window);
    // Gaussian noise of sigma grey levels, fixed by the seed and the pixel.
    PartPainter& SetNoise(double sigma, std::uint64_t seed);

    // The picture, rounded and held to 0..255, rows `pitch` bytes apart.
    void Paint(unsigned char* pixels, int pitch) const;
    // The rectangles painted over the picture already in `pixels` (in place
    // of the board grey), then the blur and noise.
    void PaintOver(unsigned char* pixels, int pitch) const;
    std::vector<unsigned char> Paint() const;

    // Colour pictures: a rectangle of its own colour (its grey the mean of
    // the three), copper, and the three colour planes of the picture. The
    // board and grey rectangles paint their grey on every plane; each plane
    // has noise of its own.
    PartPainter& AddColoured(const PaintedRectangle& rectangle, const PaintedColour& colour);
    PartPainter& AddCopper(double cx, double cy, double width, double height, double angle = 0);
    // A fillet ramp on all three planes (see PaintedFillet); the grey
    // picture ramps the mean of the three.
    PartPainter& AddFillet(const PaintedFillet& fillet);
    void PaintColour(unsigned char* red, unsigned char* green, unsigned char* blue,
                     int pitch) const;

    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    // A rectangle along the chip's axis, its centre `along` the axis and
    // `across` it from the chip's centre, turned with the chip.
    void AddAlongChip(const PaintedChip& chip, double along, double across, double alongSize,
                      double acrossSize, double grey);
    // The pixels a rectangle can touch, both ends included.
    struct PixelSpan
    {
        int xFrom = 0;
        int xTo = -1;
        int yFrom = 0;
        int yTo = -1;
    };
    // Where `rectangle` can touch the picture; none when it lies outside.
    std::optional<PixelSpan> Reach(const PaintedRectangle& rectangle) const;
    // plane -1: the grey picture; 0, 1, 2: red, green, blue. With `over`
    // the painting starts from the picture in `pixels`.
    void PaintPlane(int plane, unsigned char* pixels, int pitch, bool over = false) const;
    // Paints `from` over the rectangle, or, with `to`, a ramp from it to
    // `to` towards the ramp's side, into `grey`, which holds the pixels of
    // `window` row by row.
    void Cover(const PaintedRectangle& rectangle, double from, std::optional<double> to,
               const PixelSpan& window, std::vector<double>& grey) const;
    void Blur(std::vector<double>& grey) const;

    int width_;
    int height_;
    double boardGrey_;
    std::vector<PaintedRectangle> rectangles_;
    int blur_ = 0;
    double noiseSigma_ = 0;
    std::uint64_t noiseSeed_ = 0;
};

} // namespace kyv::sim
