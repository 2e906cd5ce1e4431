// The feature finder's work on one region after the joint blob is chosen:
// the blob's positions, a cut where it reaches the middle of the box
// (JointCuts.cpp), its boundary and gap counts, and its shape values.

#include "engine/components/features/Feature.h"
#include "engine/components/features/FeatureLog.h"
#include "engine/components/features/LineView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using kyv::components::SlopeDegrees;

namespace
{

// Divides, storing 0 where the divisor is 0 (a blob too small or too thin
// to have the shape value).
double Ratio(double numerator, double divisor)
{
    return divisor == 0 ? 0 : numerator / divisor;
}

} // namespace

// The gaps count from the region's borders: a and b are the blob's first column and row, c and d
// the distances of its last column and row from w_ and h_. With w_ = 40 and a blob in columns 5 to
// 30, a is 5 and c is 10. Without a selected blob d is h_ and the other members keep their
// defaults.
CFeature::BlobPositions CFeature::FindBlobPositions() const
{
    BlobPositions p;
    p.d = h_;
    const int label = selected_.label;
    if (label <= 0)
        return p;
    bool found = false;
    int firstI = 0, firstJ = 0, lastI = 0, lastJ = 0;
    for (int i = 1; i <= w_ - 1 && !found; ++i)
        for (int j = 1; j <= h_ - 1 && !found; ++j)
            if (labels_.At(i, j) == label)
            {
                found = true;
                firstI = i;
                firstJ = j;
            }
    if (!found)
        return p;
    bool lastFound = false;
    for (int i = w_ - 1; i >= 1 && !lastFound; --i)
        for (int j = h_; j >= 1 && !lastFound; --j)
            if (labels_.At(i, j) == label)
            {
                lastFound = true;
                lastI = i;
                lastJ = j;
            }
    p.a = firstI;
    p.c = w_ - lastI;
    p.b = labels_.FindExtremeLine(LabelMatrix::Extreme::FirstRow, label, w_, h_);
    p.d = h_ - labels_.FindExtremeLine(LabelMatrix::Extreme::LastRow, label, w_, h_);
    int nearest = std::max(w_, h_);
    int farthest = -1;
    // Just these two end pixels are measured, not the whole outline; rx0_ and ry0_ bring them into
    // the coordinates of the blob's centre.
    for (const auto& [i, j] : {std::pair{firstI, firstJ}, std::pair{lastI, lastJ}})
    {
        const int dx = rx0_ + i - selected_.centreX;
        const int dy = ry0_ + j - selected_.centreY;
        nearest = std::min(nearest, dx * dx + dy * dy);
        farthest = std::max(farthest, dx * dx + dy * dy);
    }
    p.nearest = nearest;
    p.farthest = farthest;
    return p;
}

// Returns 0 for a region smaller than 2 either way, with block_ untouched, else 1. The first
// attempt can cut the blob and choose again; the second takes the positions of the new choice and
// may cut once more. Counting and storing come last because they read the label picture the cuts
// leave.
int CFeature::CalculateFeatures(int pass)
{
    kFeatureLog.Entering("CFeature::CalculateFeatures");
    if (w_ < 2 || h_ < 2)
    {
        kFeatureLog.Exiting("CFeature::CalculateFeatures");
        return 0;
    }
    int angle = 0;
    bool axisDone = false;
    BlobPositions p;
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        p = FindBlobPositions();
        // The gap on the side facing the other region: behind the blob's last line in pass 1,
        // before its first line in pass 2. A gap of more than 3 needs no cut.
        const int innerGap = pass == 1 ? (Turned() ? p.c : p.d) : (Turned() ? p.a : p.b);
        if (innerGap > 3)
            break;
        const int lo = Turned() ? p.a : p.b;
        const int hi = Turned() ? w_ - p.c : h_ - p.d;
        double s = 0;
        if (settings_.cutMode > 2)
            CutStraight(pass, lo, hi);
        else
        {
            std::array<int, 2> first{}, last{};
            s = EstimateSideSlope(pass, first, last);
            if (s != 0)
                angle = std::abs(SlopeDegrees(s));
            if (angle > 6)
                CutSlanted(pass, s, first, last);
            else
                CutStraight(pass, lo, hi);
        }
        if (attempt != 0)
            continue;
        SelectJointBlob(pass);
        if (settings_.followUp == 0 && settings_.cutMode < 3 && angle > 6)
        {
            // On this first attempt angle exceeds 6 only after a non-zero s, so the division is
            // defined. s is the slope of lines across the joint, -1 / s that of lines along it:
            // 0.2 gives -5.
            FindJointAxis(-1 / s, selected_.area);
            axisDone = true;
        }
        // The second blob takes over if it has more than 80 percent of the selected area, say 90
        // cells against 100, and its centre lies in the half of the region towards the other
        // joint.
        if (settings_.stretch == 0 && labelCount_ > 1 && other_.area > 0.8 * selected_.area)
        {
            bool beyondMiddle = false;
            if (pass == 1)
                beyondMiddle = Turned() ? other_.centreX > (rx0_ + rx1_) / 2
                                        : other_.centreY > (ry0_ + ry1_) / 2;
            else
                beyondMiddle = Turned() ? other_.centreX < (rx0_ + rx1_) / 2 &&
                                              other_.centreY < ry1_ - (ry1_ - ry0_) / 4
                                        : other_.centreY < (ry0_ + ry1_) / 2;
            if (beyondMiddle)
                selected_ = other_;
        }
    }
    // CountSpanGaps fills marks_ without clearing it, so it relies on this call having reset the
    // plane first.
    const int edgeCount = CountBoundaryPoints();
    const int gapCount = CountSpanGaps();
    if (settings_.followUp == 0 && !axisDone)
        FindJointAxis(0, selected_.area);
    StoreFeatureValues(pass, p, edgeCount, gapCount);
    kFeatureLog.Exiting("CFeature::CalculateFeatures");
    return 1;
}

// Passes the first and last label cell of each row, then of each column, skipping lines without
// the label. A cell can come up from both its row and its column, so a visitor must tolerate
// repeats.
template <class Visit> void CFeature::ForEachSpan(Visit visit) const
{
    const int label = selected_.label;
    for (int j = 1; j <= h_ - 1; ++j)
    {
        const int f = labels_.FindInLine(true, false, j, label, w_, h_);
        const int l = labels_.FindInLine(true, true, j, label, w_, h_);
        if (f != 0 && l != 0)
            visit(f, j, l, j);
    }
    for (int i = 1; i <= w_ - 1; ++i)
    {
        const int f = labels_.FindInLine(false, false, i, label, w_, h_);
        const int l = labels_.FindInLine(false, true, i, label, w_, h_);
        if (f != 0 && l != 0)
            visit(i, f, i, l);
    }
}

int CFeature::CountBoundaryPoints()
{
    marks_.FillLabels(0, marks_.Columns() - 1, marks_.Rows() - 1);
    if (selected_.label <= 0)
        return 0;
    // Marks are set rather than counted, so a cell ending both a row and a column counts once: a
    // solid block of 3 by 3 cells gives 8.
    ForEachSpan([&](int i0, int j0, int i1, int j1) { marks_(i0, j0) = marks_(i1, j1) = 1; });
    return marks_.CountLabel(1, w_, h_);
}

int CFeature::CountSpanGaps()
{
    const int label = selected_.label;
    if (label <= 0)
        return 0;
    ForEachSpan(
        [&](int i0, int j0, int i1, int j1)
        {
            for (int i = i0; i <= i1; ++i)
                for (int j = j0; j <= j1; ++j)
                    marks_(i, j) = 1;
        });
    int gaps = 0;
    // A filled cell without the label lies in a hole or a notch. A lone row of 5 cells from end to
    // end with 3 label cells adds 2.
    for (int i = 0; i <= w_; ++i)
        for (int j = 0; j <= h_; ++j)
            gaps += marks_(i, j) == 1 && labels_(i, j) != label ? 1 : 0;
    return gaps;
}

void CFeature::StoreFeatureValues(int pass, const BlobPositions& p, int edgeCount, int gapCount)
{
    const int r = pass == 2 ? 1 : 0;
    // Counted afresh, because cuts and the symmetric trimming may have removed cells since the
    // blob was selected.
    const double area = selected_.label > 0 ? labels_.CountLabel(selected_.label, w_, h_) : 0;
    const double farthest = p.farthest;
    block_.circularity[r] = Ratio(area, farthest * farthest * 3.14);
    block_.compactness[r] = Ratio(area, static_cast<double>(edgeCount) * edgeCount);
    block_.edgeCount[r] = edgeCount;
    block_.nearest[r] = p.nearest;
    block_.farthest[r] = p.farthest;
    block_.gapCount[r] = gapCount;
    block_.area[r] = area;
    block_.zeroWord = 0;

    const int end = EndIndex(pass);
    // Along the axis the blob's extent from its outer side, across it the
    // span between its first and last line.
    int extent = 0;
    int span = 0;
    double ratio = 0;
    if (!Turned())
    {
        // With w_ = 40, a = 5 and c = 10 the extent is 35 at end 0 and 30 at end 1; less the
        // opposite gap, both give 25 for the ratio. Span and ratio stay 0 when b or d is 0.
        const int from = end == 0 ? p.a : p.c;
        extent = from != 0 ? w_ - from : 0;
        if (p.b != 0 && p.d != 0)
        {
            span = h_ - p.b - p.d;
            ratio = Ratio(extent - (end == 0 ? p.c : p.a), span);
        }
    }
    else
    {
        const int from = end == 0 ? p.b : p.d;
        extent = from != 0 ? h_ - from : 0;
        if (p.a != 0 && p.c != 0)
        {
            span = w_ - p.a - p.c;
            ratio = Ratio(extent - (end == 0 ? p.d : p.b), span);
        }
    }
    block_.extent[end] = extent;
    block_.span[end] = span;
    block_.ratio[end] = ratio;
}
