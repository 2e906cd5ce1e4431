// The feature finder's joint geometry: the axis slope of a joint blob from
// the midpoints of its scan lines, its extent (axis-parallel or between
// slanted bounding lines), its symmetric part, and the outer ends of the
// two joints in the grey image.

#include "engine/components/context/ComponentContext.h"
#include "engine/components/features/Feature.h"
#include "engine/components/features/LineView.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/inspection/legacy/board/ViewScan.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <vector>

using kyv::components::LineView;
using kyv::components::SlopeDegrees;

namespace
{

// Negative values keep the edge marks apart from cleared cells at 0 and from the midpoints marked
// 1.
constexpr int kStartEdge = -1;
constexpr int kEndEdge = -2;

// Pairs the edge marks met along one scan line (cells in order): a start
// with the next end further along, an end with the next start; a pair marks
// its midpoint in the copy view, an unpaired mark its own cell. Marks are
// cleared as they are used.
void PairMarks(LineView& marks, LineView& copy, const std::vector<std::array<int, 2>>& line)
{
    // Start, end, start, end at u = 2, 5, 8, 11 give midpoints 3 and 9. Partners need not belong
    // to the same run: an end left without its start joins the start of the next run. Marks
    // already used read 0 here and are skipped.
    for (std::size_t r = 0; r < line.size(); ++r)
    {
        const int mark = marks.At(line[r][0], line[r][1]);
        if (mark != kStartEdge && mark != kEndEdge)
            continue;
        const int partner = mark == kStartEdge ? kEndEdge : kStartEdge;
        marks(line[r][0], line[r][1]) = 0;
        bool paired = false;
        for (std::size_t q = r + 1; q < line.size() && !paired; ++q)
            if (marks.At(line[q][0], line[q][1]) == partner)
            {
                marks(line[q][0], line[q][1]) = 0;
                copy((line[r][0] + line[q][0]) / 2, (line[r][1] + line[q][1]) / 2) = 1;
                paired = true;
            }
        if (!paired)
            copy(line[r][0], line[r][1]) = 1;
    }
}

// Least-squares slope of u = k v + e over the copy cells marked 1; 0 when
// the points do not fix one.
double FitMarkedCells(const LineView& copy)
{
    double n = 0, sv = 0, su = 0, svv = 0, suv = 0;
    for (int u = 0; u <= copy.U(); ++u)
        for (int v = 0; v <= copy.V(); ++v)
            if (copy.At(u, v) == 1)
            {
                n += 1;
                su += u;
                sv += v;
                svv += static_cast<double>(v) * v;
                suv += static_cast<double>(u) * v;
            }
    // The divisor is 0 without points or with all of them at one v. Midpoints (6, 1), (7, 2), (8,
    // 3) give (3 * 44 - 21 * 6) / (3 * 14 - 6 * 6) = 1.
    const double denominator = n * svv - sv * sv;
    return denominator == 0 ? 0 : (n * suv - su * sv) / denominator;
}

} // namespace

// One sweep does two jobs: it leaves the start and end marks in scratch_ for PairMarks, and it
// writes the joint's axis-parallel extents to the shared state.
void CFeature::MarkEdgesAndExtents()
{
    scratch_.FillLabels(0, scratch_.Columns() - 1, scratch_.Rows() - 1);
    LineView marks(scratch_, Turned(), w_, h_);
    const LineView labels(labels_, Turned(), w_, h_);
    const int label = selected_.label;
    const int U = marks.U(), V = marks.V();
    int endMax = 0, startMin = U, topMin = V, bottomMax = 0;
    for (int v = 1; v <= V - 1; ++v)
        for (int u = 1; u <= U - 1; ++u)
        {
            const bool here = labels.At(u, v) == label;
            const bool next = labels.At(u + 1, v) == label;
            const bool before = labels.At(u, v - 1) == label;
            if (here && !next)
            {
                // In a run of one cell this overwrites the start mark set a step earlier, so that
                // run has an end without a start.
                marks(u, v) = kEndEdge;
                endMax = std::max(endMax, u);
            }
            if (!here && next)
            {
                marks(u + 1, v) = kStartEdge;
                startMin = std::min(startMin, u + 1);
            }
            if (here && !before)
                topMin = std::min(topMin, v);
            if (!here && before)
                bottomMax = std::max(bottomMax, v - 1);
        }
    FeatureJoint& joint = State().joints[pass_ == 2 ? 1 : 0];
    // The joint's outer side is its lowest start in pass 1 and its highest end in pass 2. Both
    // extents along the axis get this one value; FindJointEnds may move the outer one later.
    const int along = pass_ == 2 ? endMax : startMin;
    const int u0 = Turned() ? rx0_ : ry0_;
    const int v0 = Turned() ? ry0_ : rx0_;
    int& alongStart = Turned() ? joint.xStart : joint.yStart;
    int& alongEnd = Turned() ? joint.xEnd : joint.yEnd;
    int& acrossStart = Turned() ? joint.yStart : joint.xStart;
    int& acrossEnd = Turned() ? joint.yEnd : joint.xEnd;
    alongStart = alongEnd = along + u0;
    acrossStart = topMin + v0;
    acrossEnd = bottomMax + v0;
}

// Also sets the joint's extents through MarkEdgesAndExtents. They stand as they are when
// FindJointAxis finds the fitted slope under 7 degrees.
double CFeature::FitMidpointLine()
{
    scratch_.FillLabels(0, scratch_.Columns() - 1, scratch_.Rows() - 1);
    copy_.FillLabels(0, copy_.Columns() - 1, copy_.Rows() - 1);
    MarkEdgesAndExtents();
    LineView marks(scratch_, Turned(), w_, h_);
    LineView copy(copy_, Turned(), w_, h_);
    std::vector<std::array<int, 2>> line;
    for (int v = 1; v <= marks.V() - 1; ++v)
    {
        line.clear();
        // U is included because a start can be marked one cell past the last position swept.
        for (int u = 1; u <= marks.U(); ++u)
            line.push_back({u, v});
        PairMarks(marks, copy, line);
    }
    return FitMarkedCells(copy);
}

// Scans along the lines u = m + q v instead of straight along u. FindJointAxis passes a q at right
// angles to the expected midpoint line, so each scan line crosses the slanted joint squarely and
// its midpoints follow the joint's own tilt.
double CFeature::FitSlantedMidpointLine(double q)
{
    scratch_.FillLabels(0, scratch_.Columns() - 1, scratch_.Rows() - 1);
    copy_.FillLabels(0, copy_.Columns() - 1, copy_.Rows() - 1);
    LineView marks(scratch_, Turned(), w_, h_);
    LineView copy(copy_, Turned(), w_, h_);
    const LineView labels(labels_, Turned(), w_, h_);
    const int label = selected_.label;
    const int U = marks.U(), V = marks.V();
    // The intercepts cover each line that can enter the region. With U = 20 and V = 10, q = 2 runs
    // m from -19 to 19 and q = -2 from 1 to 39.
    const double e = q > 0 ? -q * V : 0;
    const double limit = q > 0 ? U : U - q * V;
    std::vector<std::array<int, 2>> line;
    for (double m = e + 1; m < limit; m += 1)
    {
        // The cells of the line strictly inside the region, in order.
        line.clear();
        for (int v = 1; v <= V - 1; ++v)
        {
            const int u = static_cast<int>(m + q * v);
            if (u > 0 && u < U)
                line.push_back({u, v});
        }
        // Neighbours are compared along the slanted line, so a blob already present at the line's
        // first cell gets no start mark, and one reaching its last cell no end mark. PairMarks
        // then uses the lone mark itself.
        for (std::size_t k = 0; k + 1 < line.size(); ++k)
        {
            const bool here = labels.At(line[k][0], line[k][1]) == label;
            const bool next = labels.At(line[k + 1][0], line[k + 1][1]) == label;
            if (here && !next)
                marks(line[k][0], line[k][1]) = kEndEdge;
            if (!here && next)
                marks(line[k + 1][0], line[k + 1][1]) = kStartEdge;
        }
        PairMarks(marks, copy, line);
    }
    const double y = FitMarkedCells(copy);
    // Below 7 degrees the extents stay untouched here; when the scan slope was given from outside,
    // FindJointAxis then sets the axis-parallel ones.
    if (std::abs(SlopeDegrees(y)) >= 7)
        SlantedExtents(y);
    return y;
}

// Bounds the blob by lines of slope s and by lines at right angles to them. The joint's two extent
// points are where the outer line of slope s meets the first and the last perpendicular line.
void CFeature::SlantedExtents(double s)
{
    if (s == 0)
        return;
    const LineView labels(labels_, Turned(), w_, h_);
    const int label = selected_.label;
    const int U = labels.U(), V = labels.V();
    const double p = -1 / s;
    // p and s have opposite signs, so d is at least 2 in size and safe to divide by below.
    const double d = p - s;
    // Whether the line u = k + slope v meets the blob.
    const auto touches = [&](double k, double slope)
    {
        for (int v = 1; v <= V - 1; ++v)
        {
            const int u = static_cast<int>(k + slope * v);
            if (u > 0 && u < U && labels.At(u, v) == label)
                return true;
        }
        return false;
    };
    // The first and the last intercept (in steps of 1) whose line meets
    // the blob; false when none does.
    const auto firstAndLast = [&](double slope, double& first, double& last)
    {
        const double lowest = slope > 0 ? 1 - slope * V : 1;
        const double highest = slope > 0 ? U : U - slope * V;
        bool found = false;
        for (double k = lowest; k < highest && !found; k += 1)
            if (touches(k, slope))
            {
                first = k;
                found = true;
            }
        if (!found)
            return false;
        // Searching back from the high end finds the last bounding line without testing those in
        // between.
        for (double k = highest - 1; k >= lowest; k -= 1)
            if (touches(k, slope))
            {
                last = k;
                break;
            }
        return true;
    };
    double tK = 0, oK = 0, mA = 0, lA = 0;
    // If either direction meets no blob cell, the joint keeps the extents it had.
    if (!firstAndLast(p, tK, oK) || !firstAndLast(s, mA, lA))
        return;
    const double B = pass_ == 1 ? mA : lA;
    const int u0 = Turned() ? rx0_ : ry0_;
    const int v0 = Turned() ? ry0_ : rx0_;
    // Setting B + s v equal to K + p v gives v = (B - K) / d. With s = 0.5, p = -2, d = -2.5, B =
    // 10 and K = 60, v is 20, and both lines give u = 20.
    int vA = static_cast<int>((B - oK) / d + v0);
    int vB = static_cast<int>((B - tK) / d + v0);
    if (vA > vB)
        std::swap(vA, vB);
    FeatureJoint& joint = State().joints[pass_ == 2 ? 1 : 0];
    int& alongStart = Turned() ? joint.xStart : joint.yStart;
    int& alongEnd = Turned() ? joint.xEnd : joint.yEnd;
    int& acrossStart = Turned() ? joint.yStart : joint.xStart;
    int& acrossEnd = Turned() ? joint.yEnd : joint.xEnd;
    acrossStart = vA;
    acrossEnd = vB;
    // v0 comes off again because the line is defined in region coordinates. Each end is computed
    // from its own v, so with a negative s alongStart is the larger: B = 30 and s = -0.5 give 25
    // at v = 10 and 20 at v = 20.
    alongStart = static_cast<int>(B + s * (vA - v0) + u0);
    alongEnd = static_cast<int>(B + s * (vB - v0) + u0);
}

// Tries centres along the middle row and then the middle column of the blob's bounds, and keeps
// the one under which the most label cells have a labelled mirror cell. Cells without a mirror are
// wiped in m itself, so whatever reads the labels afterwards sees the trimmed blob.
void CFeature::KeepSymmetricPart(LabelMatrix& m, int label)
{
    const int xa = m.FindExtremeLine(LabelMatrix::Extreme::FirstColumn, label, w_, h_);
    const int xe = m.FindExtremeLine(LabelMatrix::Extreme::LastColumn, label, w_, h_);
    const int ya = m.FindExtremeLine(LabelMatrix::Extreme::FirstRow, label, w_, h_);
    const int ye = m.FindExtremeLine(LabelMatrix::Extreme::LastRow, label, w_, h_);
    // The mirror of (x, y) through (c, r) lies strictly inside the bounds
    // and holds the label.
    const auto mirrored = [&](int x, int y, int c, int r)
    {
        const int mx = 2 * c - x;
        const int my = 2 * r - y;
        return mx > xa && mx < xe && my > ya && my < ye && m.At(mx, my) == label;
    };
    int best = 0, bestC = 0, bestR = 0;
    // Cells are counted up to the centre on the swept axis, since their mirrors lie beyond it:
    // with c = 10 a cell at x = 7 is checked against x = 13.
    const auto tryCentre = [&](int c, int r, int xTo, int yTo)
    {
        int count = 0;
        for (int x = xa; x <= xTo; ++x)
            for (int y = ya; y <= yTo; ++y)
                if (m.At(x, y) == label && mirrored(x, y, c, r))
                    ++count;
        // On a tie the earlier centre stays, so the middle row wins over the middle column.
        if (count > best)
        {
            best = count;
            bestC = c;
            bestR = r;
        }
    };
    for (int c = xa; c <= xe; ++c)
        tryCentre(c, (ya + ye) / 2, c, ye);
    for (int r = ya; r <= ye; ++r)
        tryCentre((xa + xe) / 2, r, xe, r);
    for (int x = xa; x <= xe; ++x)
        for (int y = ya; y <= ye; ++y)
            if (m.At(x, y) == label && !mirrored(x, y, bestC, bestR))
                m(x, y) = 0;
}

void CFeature::FindJointEnds()
{
    FeatureFinderState& state = State();
    FeatureJoint& j1 = state.joints[0];
    FeatureJoint& j2 = state.joints[1];
    // The five grey pixels x - 2 .. x + 2 of row y are all 0 (along the row
    // at every orientation); a pixel outside the image is not.
    const auto dark = [&](int x, int y)
    {
        for (int px = x - 2; px <= x + 2; ++px)
            if (vram == nullptr || px < 0 || y < 0 || px >= XS || y >= YS ||
                vram[static_cast<std::size_t>(y) * static_cast<std::size_t>(image_pitch) +
                     static_cast<std::size_t>(px)] != 0)
                return false;
        return true;
    };
    // Orientation 0 is searched without conditions, 180 only while both centres lie strictly
    // inside the box.
    if (orientation_ == 0 || (orientation_ == 180 && j1.centreY > by0_ && j1.centreY < by1_ &&
                              j2.centreY > by0_ && j2.centreY < by1_))
    {
        // Walks from the centre outwards, joint 1 to lower and joint 2 to higher coordinates. If
        // no dark place turns up, the extent from the label picture stays.
        for (int y = j1.centreY; y > by0_; --y)
            if (dark(j1.centreX, y))
            {
                j1.yStart = y;
                break;
            }
        for (int y = j2.centreY; y < by1_; ++y)
            if (dark(j2.centreX, y))
            {
                j2.yEnd = y;
                break;
            }
    }
    if (orientation_ == 90 || (orientation_ == 270 && j1.centreX > bx0_ && j1.centreX < bx1_ &&
                               j2.centreX > bx0_ && j2.centreX < bx1_))
    {
        for (int x = j1.centreX; x > bx0_; --x)
            if (dark(x, j1.centreY))
            {
                j1.xStart = x;
                break;
            }
        for (int x = j2.centreX; x < bx1_; ++x)
            if (dark(x, j2.centreY))
            {
                j2.xEnd = x;
                break;
            }
    }
}

// With g0 = 0 the slope is first fitted from straight scans and refined on slanted ones if it
// reaches 7 degrees; otherwise g0 is the scan slope to use. Pass 1 must come before pass 2, which
// combines both joints from the shared state.
void CFeature::FindJointAxis(double g0, int area)
{
    FeatureFinderState& state = State();
    double g = g0;
    int f = 0;
    if (g0 == 0)
    {
        g = FitMidpointLine();
        f = SlopeDegrees(g);
    }
    if (g0 != 0 || std::abs(f) >= 7)
    {
        // Counts over both passes, so a slanted joint in pass 1 still prevents the averaging in
        // pass 2.
        ++state.slantedJoints;
        if (g0 != 0)
        {
            if (area > 200)
                KeepSymmetricPart(labels_, selected_.label);
            const double y = FitSlantedMidpointLine(g0);
            if (std::abs(SlopeDegrees(y)) < 7)
                MarkEdgesAndExtents();
            else
                SlantedExtents(y);
            g = y;
        }
        else
            g = FitSlantedMidpointLine(g != 0 ? -1 / g : 0);
    }
    FeatureJoint& joint = state.joints[pass_ == 2 ? 1 : 0];
    state.slopes[pass_ == 2 ? 1 : 0] = g;
    // What follows needs both joints, so pass 1 stops once its slope and centre are stored.
    if (pass_ == 1)
    {
        joint.centreX = selected_.centreX;
        joint.centreY = selected_.centreY;
        return;
    }
    block_.slope = state.slopes;
    if (pairFound_ == 0)
    {
        joint.centreX = selected_.centreX;
        joint.centreY = selected_.centreY;
    }
    FeatureJoint& j1 = state.joints[0];
    FeatureJoint& j2 = state.joints[1];
    if (state.slantedJoints == 0)
    {
        // Neither joint slanted: both get the same range across the axis.
        int& s1 = Turned() ? j1.yStart : j1.xStart;
        int& s2 = Turned() ? j2.yStart : j2.xStart;
        int& e1 = Turned() ? j1.yEnd : j1.xEnd;
        int& e2 = Turned() ? j2.yEnd : j2.xEnd;
        // Starts of 10 and 14 both become 12.
        s1 = s2 = (s1 + s2) / 2;
        e1 = e2 = (e1 + e2) / 2;
    }
    FindJointEnds();
    if (get_fast_flag() == 0)
    {
        display_set_colour(6);
        display_box(j1.xStart, j1.yStart, j2.xEnd, j2.yEnd);
    }
    // Cleared so that the next pass 1 starts counting from 0.
    state.slantedJoints = 0;
}
