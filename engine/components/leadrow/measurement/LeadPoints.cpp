// One point per lead at the top band (lead start), the bottom band (far
// end) and the user band, the band means and contrast, and the marks drawn
// on the frame's display.

#include "engine/components/leadrow/measurement/LeadRowMeasurement.h"

#include "engine/image/display/BaseDisplay.h"
#include "engine/image/display/DisplayApi.h"

#include <algorithm>

namespace
{

// Display colour of each mark kind; another kind keeps the current colour.
int KindColour(int kind)
{
    switch (kind)
    {
    case 0:
        return 4;
    case 1:
        return 1;
    case 2:
        return 6;
    case 3:
        return 2;
    case 4:
        return 7;
    default:
        return -1;
    }
}

// Flipping the lowest bit swaps 0 with 1 (up and down in the image) and 2 with 3 (right and left).
int Reverse(int direction)
{
    return direction ^ 1;
}

// The four corners of a mark in whole pixels. The base line lies across the lead at the measured
// point, and the far line is shifted from it along the direction.
struct MarkLines
{
    int baseX0, baseY0, baseX1, baseY1; // the line across the lead at (x, y)
    int farX0, farY0, farX1, farY1;     // its copy `size` along the direction
};

// The corners of a lead band mark of `size` from (x, y) along direction.
MarkLines MarkOf(int size, double x, double y, int direction, double half)
{
    MarkLines m{};
    if (direction < 2)
    {
        const int left = round_half_down(x - half);
        const int right = round_half_down(x + half);
        const int row = round_half_down(y);
        // Image rows grow downwards, so direction 0 subtracts. Size 4 at (10, 20) with half 3
        // gives a base on row 20 from column 7 to 13 and a far line on row 16.
        const int far = direction == 0 ? round_half_down(y - size) : round_half_down(y + size);
        m = MarkLines{left, row, right, row, left, far, right, far};
    }
    else
    {
        const int topRow = round_half_down(y - half);
        const int bottomRow = round_half_down(y + half);
        const int column = round_half_down(x);
        const int far = direction == 2 ? round_half_down(x + size) : round_half_down(x - size);
        m = MarkLines{column, topRow, column, bottomRow, far, topRow, far, bottomRow};
    }
    return m;
}

// Draws the base line and both sides; closed adds the far line, which turns the bracket into a
// box. Without a frame display nothing is drawn.
void DrawMark(int size, double x, double y, int direction, int kind, double half, bool closed)
{
    CBaseDisplay* display = get_frame_display();
    if (display == nullptr)
        return;
    const int colour = KindColour(kind);
    if (colour >= 0)
        display->SetColour(colour);
    const MarkLines m = MarkOf(size, x, y, direction, half);
    display->DrawLine(m.baseX0, m.baseY0, m.baseX1, m.baseY1);
    display->DrawLine(m.baseX0, m.baseY0, m.farX0, m.farY0);
    display->DrawLine(m.baseX1, m.baseY1, m.farX1, m.farY1);
    if (closed)
        display->DrawLine(m.farX0, m.farY0, m.farX1, m.farY1);
}

} // namespace

// Interpolates the start offset along the row. The two measured starts belong to the second lead
// and the second to last, so the outermost leads are extrapolated. With 8 leads and starts 10 and
// 15 the step is 1, which puts lead 0 at 9 and lead 7 at 16. Outside mode 0 the row must not have
// exactly 3 leads, as the divisor would be 0.
double CLeadRowMeasurement::LeadStartOf(int i) const
{
    if (mode_ == 0)
        return leadStart_[0];
    return leadStart_[0] + (i - 1) * (leadStart_[1] - leadStart_[0]) / (leads_ - 3);
}

// Needs the pitches and row centres of both bands, so the band measurements have to run first.
// Leads are spread evenly about each band's own centre, which lets the top and bottom points of a
// lead differ along the row.
void CLeadRowMeasurement::ComputeLeadPoints()
{
    const int n = leads_;
    // Outside mode 0 this keeps LeadStartOf from dividing by zero. On this return the point arrays
    // keep their former contents.
    if (mode_ == 0 ? n <= 1 : n <= 3)
        return;
    const Window& first = windows_[0];
    // The row centres are measured from the start of the first window, so its coordinate is added
    // to get image positions.
    const double alongStart = RowAlongX() ? first.xStart : first.yStart;
    const double pT = topPitch_;
    const double pB = bottomPitch_;
    const double p = (pT + pB) / 2;
    // Turns a position along the row and an offset across it into image x and y, swapping the two
    // for a vertical row.
    const auto place = [&](double along, double offset)
    {
        const double across = AcrossAt(first, offset);
        return RowAlongX() ? Point{along, across} : Point{across, along};
    };
    // The point arrays hold 128 leads; a longer row (refused by the
    // validation) keeps to them.
    for (int i = 0; i < std::min(n, kMaxRowLeads); ++i)
    {
        const auto at = static_cast<std::size_t>(i);
        const double t = LeadStartOf(i);
        // The first lead lies (n - 1) / 2 pitches before the centre: 5 leads with pitch 10, centre
        // 50 and start 100 run from 130 to 170.
        topPoints_[at] = place(alongStart + topRowCentre_ - pT * (n - 1) / 2 + i * pT, t);
        bottomPoints_[at] =
            place(alongStart + bottomRowCentre_ - pB * (n - 1) / 2 + i * pB, t + leadLength_);
        // The user band has no measurement of its own along the row, so it takes the mean centre
        // and mean pitch of the two bands.
        if (userBandEnabled_)
            userPoints_[at] =
                place(alongStart + (topRowCentre_ + bottomRowCentre_) / 2 - p * (n - 1) / 2 + i * p,
                      t + userBandOffset_);
    }
}

// Draws the marks at the stored points, so ComputeLeadPoints must have run for this row. The
// contrast is computed only when the user band is enabled; otherwise bandContrast_ keeps its
// earlier value.
void CLeadRowMeasurement::MarkLeads(const CImage* image, bool success)
{
    const int kind = success ? 1 : 0;
    const int n = std::clamp(leads_, 0, kMaxRowLeads);
    const int direction = orientation_;
    if (!userBandEnabled_)
    {
        for (int i = 0; i < n; ++i)
        {
            const auto at = static_cast<std::size_t>(i);
            DrawLeadBracket(std::max(topBandWidth_, 3), topPoints_[at].x, topPoints_[at].y,
                            direction, kind);
            // The bottom mark uses the opposite direction, so it extends back against the top one.
            DrawLeadBracket(std::max(bottomBandWidth_, 3), bottomPoints_[at].x, bottomPoints_[at].y,
                            Reverse(direction), kind);
        }
        return;
    }
    double top = 0, bottom = 0, user = 0;
    for (int i = 0; i < n; ++i)
    {
        const auto at = static_cast<std::size_t>(i);
        // BandMean includes both border lines, so one is taken off: a band width of 3 gives size
        // 2, which covers three lines.
        const int topSize = std::max(topBandWidth_, 3) - 1;
        const int bottomSize = std::max(bottomBandWidth_, 3) - 1;
        const int userSize = std::max(userBandSize_, 1);
        const Point& t = topPoints_[at];
        const Point& b = bottomPoints_[at];
        const Point& u = userPoints_[at];
        DrawLeadBox(topSize, t.x, t.y, direction, kind);
        top += BandMean(image, topSize, t.x, t.y, direction);
        DrawLeadBox(bottomSize, b.x, b.y, Reverse(direction), kind);
        bottom += BandMean(image, bottomSize, b.x, b.y, Reverse(direction));
        DrawLeadBox(userSize, u.x, u.y, direction, success ? 3 : 4);
        user += BandMean(image, userSize, u.x, u.y, direction);
    }
    // The contrast is the mean of the two outer bands minus the user band, each averaged over the
    // leads. Means of 200 and 180 against 120 give 70; a user band brighter than the others gives
    // a negative value. The guard avoids dividing by zero leads.
    if (n > 0)
        bandContrast_ = (bottom / n + top / n) / 2 - user / n;
}

// Averages the pixels of the same rectangle that DrawLeadBox outlines, borders included. No image,
// or a rectangle wholly outside it, gives 0, which cannot be told from a black band.
double CLeadRowMeasurement::BandMean(const CImage* image, int size, double x, double y,
                                     int direction) const
{
    if (image == nullptr || image->Data() == nullptr)
        return 0;
    const double half = leadWidth_ / 2.0;
    int xFrom, xTo, yFrom, yTo;
    if (direction < 2)
    {
        xFrom = round_half_down(x - half);
        xTo = round_half_down(x + half);
        // The side depends on the direction, so that the lower limit comes first: size 2 at y = 20
        // covers rows 18 to 20 for direction 0 and 20 to 22 for direction 1.
        yFrom = round_half_down(direction == 0 ? y - size : y);
        yTo = round_half_down(direction == 0 ? y : y + size);
    }
    else
    {
        xFrom = round_half_down(direction == 2 ? x : x - size);
        xTo = round_half_down(direction == 2 ? x + size : x);
        yFrom = round_half_down(y - half);
        yTo = round_half_down(y + half);
    }
    // Pixels outside the image are left out.
    xFrom = std::max(xFrom, 0);
    yFrom = std::max(yFrom, 0);
    xTo = std::min(xTo, image->Width() - 1);
    yTo = std::min(yTo, image->Height() - 1);
    long long sum = 0;
    long long count = 0;
    for (int row = yFrom; row <= yTo; ++row)
    {
        const unsigned char* pixels = image->PixelPtr(0, row);
        for (int column = xFrom; column <= xTo; ++column)
            sum += pixels[column];
        // A rectangle beside the image has xTo below xFrom after clipping; the maximum keeps its
        // negative width out of the count.
        count += std::max(xTo - xFrom + 1, 0);
    }
    return count > 0 ? static_cast<double>(sum) / count : 0;
}

void CLeadRowMeasurement::DrawLeadBracket(int size, double x, double y, int direction,
                                          int kind) const
{
    // Dividing by 2.0 keeps the half pixel of an odd lead width until MarkOf rounds the corners.
    DrawMark(size, x, y, direction, kind, leadWidth_ / 2.0, false);
}

void CLeadRowMeasurement::DrawLeadBox(int size, double x, double y, int direction, int kind) const
{
    DrawMark(size, x, y, direction, kind, leadWidth_ / 2.0, true);
}

void CLeadRowMeasurement::DrawWindows() const
{
    CBaseDisplay* display = get_frame_display();
    if (!drawWindows_ || display == nullptr)
        return;
    // Mode 0 works with one window, mode 1 with two and the other modes with three.
    const int windows = mode_ == 0 ? 1 : mode_ == 1 ? 2 : 3;
    display->SetColour(2);
    for (int i = 0; i < windows; ++i)
    {
        const Window& w = windows_[static_cast<std::size_t>(i)];
        display->DrawLine(w.xStart, w.yStart, w.xEnd, w.yStart);
        display->DrawLine(w.xEnd, w.yStart, w.xEnd, w.yEnd);
        display->DrawLine(w.xEnd, w.yEnd, w.xStart, w.yEnd);
        display->DrawLine(w.xStart, w.yEnd, w.xStart, w.yStart);
    }
    constexpr int kTick = 15;
    display->SetColour(6);
    for (int i = 0; i < windows; ++i)
    {
        const Window& w = windows_[static_cast<std::size_t>(i)];
        // Two neighbouring positions near either end, 3 and 4 pixels inside the window, make each
        // tick two pixels wide.
        const int along[4] = {
            RowAlongX() ? w.xStart + 3 : w.yStart + 3, RowAlongX() ? w.xStart + 4 : w.yStart + 4,
            RowAlongX() ? w.xEnd - 3 : w.yEnd - 3, RowAlongX() ? w.xEnd - 4 : w.yEnd - 4};
        for (const int a : along)
            switch (orientation_)
            {
            case 0:
                display->DrawLine(a, w.yEnd, a, w.yEnd - kTick);
                break;
            case 1:
                display->DrawLine(a, w.yStart, a, w.yStart + kTick);
                break;
            case 2:
                display->DrawLine(w.xStart, a, w.xStart + kTick, a);
                break;
            default:
                display->DrawLine(w.xEnd, a, w.xEnd - kTick, a);
                break;
            }
    }
}
