#pragma once
// A painted three-lead transistor (two leads on one side of a dark body,
// one centred on the other) at any of the four orientations the inspection
// knows, shifted by a fractional amount and turned by a small angle about
// its centre, each lead on a pad. Leads are named as the inspection names
// them: at 0 degrees leads 1 and 2 below the body (left, right) and lead 3
// above it; the layout turns clockwise with the orientation.

#include "platform/sim/scene/PartPainter.h"

#include <array>
#include <cmath>
#include <numbers>
#include <utility>

struct PaintedTransistorShape
{
    int orientation = 0;
    // Half the distances between the leads at 0 degrees: bx between leads 1
    // and 2, by between the rows.
    int bx = 10, by = 12;
    // The lead and pad sizes at 0 degrees.
    double leadW = 6, leadH = 8;
    double padW = 12, padH = 14;
    double padOut = 2; // pad centres beyond the lead centres, away from the body
    double dx = 0, dy = 0, angle = 0;
    bool missingLead3 = false;
};

class PaintedTransistor
{
public:
    PaintedTransistor(const PaintedTransistorShape& s, double cx, double cy)
        : s_(s), cx_(cx), cy_(cy)
    {
    }

    // Lead i's centre before the shift and turn, relative to the part's
    // centre, `outward` further from the body; leads 1 and 2 in the order of
    // their coordinate, as the inspection names them.
    std::pair<double, double> Nominal(int lead, double outward = 0) const
    {
        const double p = s_.bx, r = s_.by + outward;
        const double pair = lead == 0 ? -p : lead == 1 ? p : 0.0;
        const double row = lead == 2 ? -r : r;
        switch (s_.orientation)
        {
        case 90:
            return {row, pair};
        case 180:
            return {pair, -row};
        case 270:
            return {-row, pair};
        default:
            return {pair, row};
        }
    }
    // Where lead i lies in the picture.
    std::pair<double, double> Lead(int lead, double outward = 0) const
    {
        auto [x, y] = Nominal(lead, outward);
        const double a = s_.angle * std::numbers::pi / 180;
        const double rx = x * std::cos(a) - y * std::sin(a);
        const double ry = x * std::sin(a) + y * std::cos(a);
        return {cx_ + s_.dx + rx, cy_ + s_.dy + ry};
    }

    void Paint(kyv::sim::PartPainter& painter) const
    {
        const bool across = s_.orientation == 90 || s_.orientation == 270;
        const auto size = [&](double w, double h) {
            return across ? std::pair{h, w} : std::pair{w, h};
        };
        for (int i = 0; i < 3; ++i)
        {
            const auto [x, y] = Lead(i, s_.padOut);
            const auto [w, h] = size(s_.padW, s_.padH);
            painter.AddPad(x, y, w, h, s_.angle);
        }
        // The body between the leads' inner ends, a little wider than the
        // pair.
        const auto [bw, bh] = size(2 * s_.bx + s_.leadW + 4, 2 * s_.by - s_.leadH);
        painter.AddBody(cx_ + s_.dx, cy_ + s_.dy, bw, bh, s_.angle);
        for (int i = 0; i < 3; ++i)
        {
            if (i == 2 && s_.missingLead3)
                continue;
            const auto [x, y] = Lead(i);
            const auto [w, h] = size(s_.leadW, s_.leadH);
            painter.AddLead(x, y, w, h, s_.angle);
        }
    }

    const PaintedTransistorShape& Shape() const { return s_; }

private:
    PaintedTransistorShape s_;
    double cx_, cy_;
};
