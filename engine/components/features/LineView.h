#pragma once
// A label matrix seen along the chip axis: u runs along the axis and v
// across it. At 90 and 270 degrees (joints side by side) u is the column
// and v the row; at 0 and 180 u is the row and v the column. The feature
// finder's cuts, side slopes and scan lines are written once in (u, v).

#include "engine/components/features/LabelMatrix.h"

#include <cmath>
#include <cstdint>

namespace kyv::components
{

// The finder's angle of a slope: degrees, truncated towards zero.
inline int SlopeDegrees(double s)
{
    return static_cast<int>(std::atan(s) * 180 / 3.14159);
}

class LineView
{
public:
    LineView(LabelMatrix& m, bool turned, int w, int h)
        : m_(m), turned_(turned), u_(turned ? w : h), v_(turned ? h : w)
    {
    }

    // Cells along the axis (W or H) and across it.
    int U() const { return u_; }
    int V() const { return v_; }
    std::int32_t& operator()(int u, int v) { return turned_ ? m_(u, v) : m_(v, u); }
    std::int32_t At(int u, int v) const { return turned_ ? m_.At(u, v) : m_.At(v, u); }
    // Cells of lines u0..u1 and positions v0..v1 set to 0.
    void ClearLines(int u0, int u1, int v0, int v1)
    {
        if (turned_)
            m_.ClearRect(u0, u1, v0, v1);
        else
            m_.ClearRect(v0, v1, u0, u1);
    }
    // First or last position (1..V-1) of the label on line u; 0 when none.
    int FindInLine(bool last, int u, std::int32_t label) const
    {
        const int w = turned_ ? u_ : v_;
        const int h = turned_ ? v_ : u_;
        return m_.FindInLine(!turned_, last, u, label, w, h);
    }
    int FindExtremeInRange(bool last, int u0, int u1, std::int32_t label) const
    {
        const int w = turned_ ? u_ : v_;
        const int h = turned_ ? v_ : u_;
        return m_.FindExtremeInRange(!turned_, last, u0, u1, label, w, h);
    }

private:
    LabelMatrix& m_;
    bool turned_;
    int u_;
    int v_;
};

} // namespace kyv::components
