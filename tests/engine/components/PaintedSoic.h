#pragma once
// A painted SOIC for the correlation search: two rows of bright leads on the
// grey board either side of a dark body, the rows along y (vertical) or x,
// the middle leads of a row left out for its skip, the whole part shifted by
// a fraction of a pixel and turned about its centre, with noise. It knows the
// component box and the truth in the search's units: the rows' across
// positions from the box's across start and the along position of the first
// lead of a row-1-sized comb centred on the part, from its along start, both
// in pixel indices (pixel i covers [i, i + 1)).

#include "platform/sim/scene/PartPainter.h"

#include <algorithm>
#include <cmath>
#include <vector>

struct SoicCase
{
    bool vertical;
    int leads1;
    int leads2;
    int skip1;
    int skip2;
    double pitch;
    int leadWidth;  // along the row
    int leadLength; // across
    int body;       // between the rows' lead centres
    double angleDegrees = 0;
    double shiftAlong = 0;
    double shiftAcross = 0;
    double noise = 8;
    int boxMargin = 16;   // of the box across, beyond the leads
    int imageMargin = 30; // around the box
    // Pads under the leads (none when padLength is 0): their size across and
    // along, and how far their centre lies outward of the lead's.
    int padLength = 0;
    int padWidth = 0;
    double padOutward = 0;
    // Defects: no leads (pads only), a band of solder across the gap after
    // lead bridgeGap of row bridgeRow, lead tweezeLead of row tweezeRow moved
    // along by tweezeShift.
    bool leadsMissing = false;
    int bridgeRow = -1;
    int bridgeGap = 0;
    int tweezeRow = -1;
    int tweezeLead = 0;
    double tweezeShift = 0;
};

class PaintedSoic
{
public:
    explicit PaintedSoic(const SoicCase& c) : case_(c)
    {
        const int most = std::max(c.leads1, c.leads2);
        alongExtent_ = static_cast<int>(std::ceil((most - 1) * c.pitch + 4 * c.pitch));
        acrossExtent_ = c.body + c.leadLength + 2 * c.boxMargin;
        const int alongImage = alongExtent_ + 2 * c.imageMargin;
        const int acrossImage = acrossExtent_ + 2 * c.imageMargin;
        width_ = c.vertical ? acrossImage : alongImage;
        height_ = c.vertical ? alongImage : acrossImage;
        boxAlong_ = c.imageMargin;
        boxAcross_ = c.imageMargin;
        centreAlong_ = boxAlong_ + alongExtent_ / 2.0 + c.shiftAlong;
        centreAcross_ = boxAcross_ + acrossExtent_ / 2.0 + c.shiftAcross;

        kyv::sim::PartPainter painter(width_, height_);
        const double bodyAcross = c.body - c.leadLength;
        Paint(painter, 0, 0, (most + 1) * c.pitch, bodyAcross, kyv::sim::kPaintedBodyGrey);
        for (const bool pads : {true, false})
            for (int row = 0; row < 2; ++row)
            {
                const int n = row == 0 ? c.leads1 : c.leads2;
                const int skip = row == 0 ? c.skip1 : c.skip2;
                const int firstSkipped = (n - skip) / 2;
                const double side = row == 0 ? -1 : 1;
                const double across = side * c.body / 2.0;
                for (int i = 0; i < n; ++i)
                {
                    if (skip > 0 && skip < n - 1 && i >= firstSkipped && i < firstSkipped + skip)
                        continue;
                    const double along = (i - (n - 1) / 2.0) * c.pitch;
                    if (pads && c.padLength > 0)
                        Paint(painter, along, across + side * c.padOutward, c.padWidth, c.padLength,
                              kyv::sim::kPaintedPadGrey);
                    const double tweeze =
                        row == c.tweezeRow && i == c.tweezeLead ? c.tweezeShift : 0;
                    if (!pads && !c.leadsMissing)
                        Paint(painter, along + tweeze, across, c.leadWidth, c.leadLength,
                              kyv::sim::kPaintedLeadGrey);
                    if (!pads && row == c.bridgeRow && i == c.bridgeGap)
                        Paint(painter, along + c.pitch / 2, across, c.pitch, c.leadLength / 2.0,
                              kyv::sim::kPaintedLeadGrey);
                }
            }
        painter.SetNoise(c.noise, 7000 + static_cast<unsigned>(c.leads1 * 31 + c.leads2));
        pixels_ = painter.Paint();
    }

    // The component box x1, y1, x2, y2.
    int X1() const { return case_.vertical ? boxAcross_ : boxAlong_; }
    int Y1() const { return case_.vertical ? boxAlong_ : boxAcross_; }
    int X2() const { return X1() + (case_.vertical ? acrossExtent_ : alongExtent_); }
    int Y2() const { return Y1() + (case_.vertical ? alongExtent_ : acrossExtent_); }
    // The orientation code: bit 0 clear for rows along y.
    int Orientation() const { return case_.vertical ? 0 : 1; }
    int LeadLenX() const { return case_.vertical ? case_.leadLength : case_.leadWidth; }
    int LeadLenY() const { return case_.vertical ? case_.leadWidth : case_.leadLength; }
    int BodyLenX() const { return case_.vertical ? case_.body : 0; }
    int BodyLenY() const { return case_.vertical ? 0 : case_.body; }
    int PitchTenths() const { return static_cast<int>(std::lround(case_.pitch * 10)); }

    // Truth, pixels (an unturned part).
    double Row1Across() const { return centreAcross_ - case_.body / 2.0 - 0.5 - boxAcross_; }
    double Row2Across() const { return Row1Across() + case_.body; }
    double CombAlong() const
    {
        return centreAlong_ - (case_.leads1 - 1) * case_.pitch / 2 - 0.5 - boxAlong_;
    }

    unsigned char* Pixels() { return pixels_.data(); }
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    // A rectangle centred at (along, across) from the part's centre, turned
    // with the part.
    void Paint(kyv::sim::PartPainter& painter, double along, double across, double alongSize,
               double acrossSize, double grey) const
    {
        const double dx = case_.vertical ? across : along;
        const double dy = case_.vertical ? along : across;
        const double a = case_.angleDegrees * 3.14159265358979323846 / 180;
        const double cx =
            (case_.vertical ? centreAcross_ : centreAlong_) + dx * std::cos(a) - dy * std::sin(a);
        const double cy =
            (case_.vertical ? centreAlong_ : centreAcross_) + dx * std::sin(a) + dy * std::cos(a);
        const double w = case_.vertical ? acrossSize : alongSize;
        const double h = case_.vertical ? alongSize : acrossSize;
        painter.Add({cx, cy, w, h, case_.angleDegrees, grey});
    }

    SoicCase case_;
    int alongExtent_ = 0;
    int acrossExtent_ = 0;
    int width_ = 0;
    int height_ = 0;
    int boxAlong_ = 0;
    int boxAcross_ = 0;
    double centreAlong_ = 0;
    double centreAcross_ = 0;
    std::vector<unsigned char> pixels_;
};
