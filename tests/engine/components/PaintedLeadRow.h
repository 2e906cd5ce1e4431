#pragma once
// A painted row of bright leads for the lead-row measurement: n leads of a
// whole-pixel width at a fractional pitch, starting a fractional distance
// from the box's scan edge, with the dark package body beyond the scan edge,
// in any of the four orientations, with blur and noise. It knows the truth:
// each lead's centre along the row (pixel centres at whole coordinates) and
// the lead start across it.

#include "platform/sim/scene/PartPainter.h"

#include <algorithm>
#include <cmath>
#include <vector>

struct LeadRowCase
{
    int orientation; // 0 .. 3 as the measurement numbers them
    int leads;
    double pitch;
    double shiftAlong;  // of the whole row, pixels
    double shiftAcross; // of the lead start, pixels
    double noise;       // sigma, grey levels
    int blur;           // box window, 0 for none
};

class PaintedLeadRow
{
public:
    static constexpr double kLeadStart = 10;
    static constexpr int kLeadLength = 30;
    static constexpr int kAcross = 70;

    explicit PaintedLeadRow(const LeadRowCase& c)
        : case_(c), leadWidth_(std::max(2, static_cast<int>(std::lround(0.45 * c.pitch)))),
          margin_(std::max(12.0, 1.5 * c.pitch))
    {
        along_ = static_cast<int>(std::ceil(2 * margin_ + (c.leads - 1) * c.pitch + leadWidth_));
        const int alongImage = along_ + 40;
        const int acrossImage = kAcross + 80;
        alongX_ = c.orientation < 2;
        width_ = alongX_ ? alongImage : acrossImage;
        height_ = alongX_ ? acrossImage : alongImage;
        // The box: 20 pixels in along, 40 across.
        boxAlongStart_ = 20;
        boxAcrossStart_ = 40;
        if (alongX_)
            box_ = {boxAlongStart_, boxAcrossStart_, boxAlongStart_ + along_,
                    boxAcrossStart_ + kAcross};
        else
            box_ = {boxAcrossStart_, boxAlongStart_, boxAcrossStart_ + kAcross,
                    boxAlongStart_ + along_};

        kyv::sim::PartPainter painter(width_, height_);
        const double start = kLeadStart + c.shiftAcross;
        // The body from well outside the box up to two pixels short of the
        // lead start.
        Paint(painter, -20, start - 2, -10, along_ + 10, kyv::sim::kPaintedBodyGrey);
        for (int i = 0; i < c.leads; ++i)
        {
            const double a = LeadStartAlong(i);
            Paint(painter, start, start + kLeadLength, a, a + leadWidth_,
                  kyv::sim::kPaintedLeadGrey);
        }
        painter.SetBlur(c.blur).SetNoise(c.noise, 1000 + static_cast<unsigned>(c.leads));
        pixels_ = painter.Paint();
    }

    // The first pixel of lead i along the row, in the box.
    double LeadStartAlong(int i) const { return margin_ + case_.shiftAlong + i * case_.pitch; }
    // Lead i's centre along the row in image coordinates.
    double LeadCentre(int i) const
    {
        return boxAlongStart_ + LeadStartAlong(i) + leadWidth_ / 2.0 - 0.5;
    }
    double TrueLeadStart() const { return kLeadStart + case_.shiftAcross; }

    // The constructor's flags for the orientation: side flag, vertical row.
    int SideFlag() const { return case_.orientation == 0 || case_.orientation == 3 ? 1 : 0; }
    int VerticalRow() const { return alongX_ ? 0 : 1; }

    unsigned char* Pixels() { return pixels_.data(); }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int LeadWidth() const { return leadWidth_; }
    const std::vector<int>& Box() const { return box_; }
    bool AlongX() const { return alongX_; }

private:
    // A rectangle from offset o1 to o2 across (from the scan edge) and a1 to
    // a2 along (from the box's start), in image coordinates.
    void Paint(kyv::sim::PartPainter& painter, double o1, double o2, double a1, double a2,
               double grey) const
    {
        const double along1 = boxAlongStart_ + a1, along2 = boxAlongStart_ + a2;
        double across1 = 0, across2 = 0;
        switch (case_.orientation)
        {
        case 0: // offsets upward from the bottom
            across1 = box_[3] - o2;
            across2 = box_[3] - o1;
            break;
        case 1:
            across1 = box_[1] + o1;
            across2 = box_[1] + o2;
            break;
        case 2:
            across1 = box_[0] + o1;
            across2 = box_[0] + o2;
            break;
        default:
            across1 = box_[2] - o2;
            across2 = box_[2] - o1;
            break;
        }
        const double cAlong = (along1 + along2) / 2, cAcross = (across1 + across2) / 2;
        const double lAlong = along2 - along1, lAcross = across2 - across1;
        if (alongX_)
            painter.Add({cAlong, cAcross, lAlong, lAcross, 0, grey});
        else
            painter.Add({cAcross, cAlong, lAcross, lAlong, 0, grey});
    }

    LeadRowCase case_;
    int leadWidth_;
    double margin_;
    int along_ = 0;
    bool alongX_ = true;
    int width_ = 0;
    int height_ = 0;
    int boxAlongStart_ = 0;
    int boxAcrossStart_ = 0;
    std::vector<int> box_;
    std::vector<unsigned char> pixels_;
};
