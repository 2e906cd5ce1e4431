// The laser-line check's overlay: the panel with the values, verdicts and
// advice, the profile graphs of the sample strips and the centre marks.

#include "engine/image/display/BaseDisplay.h"
#include "engine/paste/laserline/LaserValues.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace
{

// Turns the measurements held by a LaserValues object into drawing calls for the panel, the
// profile graph and the centre marks. Panel positions pass through P and Q, which scale them to
// the camera's layout, while K selects thicker lines for the larger one. PlaceProfileGraph has to
// run before the curves and the frame, which share its rectangle, and each curve has to be drawn
// while stripProfile_ still holds its strip. Values, verdicts and advice go through
// DrawResultText, which replaces them when the strip fields are invalid.
constexpr int kRed = 1;
constexpr int kGreen = 2;
constexpr int kYellow = 4;
constexpr int kAdvice = 5;
constexpr int kSecondColumn = 6;
constexpr int kPlain = 7;

std::string OneDecimal(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, " %.1f", value);
    return text;
}

std::string Whole(int value)
{
    return " " + std::to_string(value);
}

// Thickens the frame outwards: growth 1 gives two nested boxes, growth 3 gives four, and the area
// inside the first box is left free.
void DrawGrownBoxes(CBaseDisplay& display, int x0, int y0, int x1, int y1, int growth)
{
    for (int g = 0; g <= growth; ++g)
        display.DrawBox(x0 - g, y0 - g, x1 + g, y1 + g);
}

} // namespace

void LaserValues::PlaceProfileGraph()
{
    // Height of a full-scale grey level of 255: 408 pixels at intensity scale 2 and 612 at scale
    // 3. DrawProfileGraph uses the same factor of 0.8, so the two must change together for the
    // curve to fit its frame.
    const int height = static_cast<int>(graphIntensityScale_ * 255 * 0.8);
    // The graph goes on the side of the window with more room. For a window in the lower half it
    // ends at firstRow_ if it fits there below a 40-pixel margin: with height 408 and firstRow_
    // 600 it spans 192 to 600. Otherwise it starts at row 40.
    if (firstRow_ > imageHeight_ / 2)
    {
        graphTop_ = 40;
        graphBottom_ = height + 40;
        if (height + 40 < firstRow_)
        {
            graphTop_ = firstRow_ - height;
            graphBottom_ = firstRow_;
        }
    }
    else if (endRow_ + height + 90 < imageHeight_)
    {
        graphTop_ = endRow_ + 40;
        graphBottom_ = endRow_ + 40 + height;
    }
    else
    {
        graphTop_ = imageHeight_ - height - 50;
        graphBottom_ = imageHeight_ - 50;
    }
    graphLeft_ = 135;
    // The frame reaches two steps past the last sample. Twenty rows at step 12 give a right edge
    // of 387, while the last point lies at 135 + 12 * 19 = 363.
    graphRight_ = 135 + (endRow_ - firstRow_ + 1) * graphRowStep_;
}

void LaserValues::DrawProfileGraph(CBaseDisplay& display, int colour) const
{
    display.SetColour(colour);
    std::vector<int> xs(stripProfile_.size());
    std::vector<int> ys(stripProfile_.size());
    for (std::size_t i = 0; i < stripProfile_.size(); ++i)
    {
        // Must start at the same 135 as graphLeft_, or the curve moves out of its frame.
        xs[i] = 135 + graphRowStep_ * static_cast<int>(i);
        // Display rows grow downwards, so brighter rows are subtracted from the bottom edge: level
        // 100 at scale 2 is drawn 160 pixels above it.
        ys[i] = static_cast<int>(graphBottom_ - stripProfile_[i] * graphIntensityScale_ * 0.8);
    }
    // Drawn more than once, shifted, so that the line reads on a busy image.
    std::vector<std::pair<int, int>> shifts{{0, 0}, {1, 0}};
    if (K() == 2)
        shifts.insert(shifts.end(), {{0, 1}, {-1, 0}, {0, -1}});
    std::vector<int> sx(xs.size());
    std::vector<int> sy(ys.size());
    for (const auto& [dx, dy] : shifts)
    {
        for (std::size_t i = 0; i < xs.size(); ++i)
        {
            sx[i] = xs[i] + dx;
            sy[i] = ys[i] + dy;
        }
        display.DrawPolyline(sx, sy, false);
    }
}

void LaserValues::DrawResultText(CBaseDisplay& display, const std::string& text, int x, int y,
                                 int colour) const
{
    display.SetColour(colour);
    // These fields hold the result of the latest MeasureStrip call, which in a full check is the
    // right strip; MeasureAcrossImage does not touch them. The position then tells values from
    // verdicts and advice: at scale 1 the values lie left of x 950 and no lower than y 160, the
    // verdicts start at x 950 and the advice at y 240.
    const bool invalid = stripPeak_ == -1 || stripCentroid_ == -1.0 || stripWidth_ == -1.0;
    if (!invalid)
    {
        display.DrawText(x, y, text.c_str());
    }
    else
    {
        // A verdict or advice becomes the invalid-line verdicts; a value
        // becomes a dash.
        if (x > P(150) + P(800) - 1 || y > Q(195))
        {
            ShowInvalidLine(display);
        }
        else
        {
            display.SetColour(kRed);
            display.DrawText(x, y, " --");
        }
    }
    // The invalid branch leaves red selected, so the caller's colour is set again for whatever is
    // drawn next.
    display.SetColour(colour);
}

void LaserValues::ShowInvalidLine(CBaseDisplay& display) const
{
    display.SetColour(kRed);
    // Uses the positions of the first alignment advice and of the two verdicts, so the message
    // takes their place in the panel. The scale is set in the constructor, which lets a refused
    // check call this before any layout work.
    display.DrawText(P(15) + P(150), Q(45) + Q(195), "Invalid Laser Line");
    display.DrawText(P(150) + P(800), Q(45) + Q(15), "(BAD)");
    display.DrawText(P(150) + P(800), Q(45) + Q(65), "(BAD)");
}

void LaserValues::DrawPanelFrame(CBaseDisplay& display) const
{
    const int k = K();
    display.SetColour(kPlain);
    const int x0 = P(150) - 15 * k;
    const int y0 = Q(45) - 15 * k;
    const int x1 = P(150) + P(800) + 195 * k;
    const int y1 = Q(45) + Q(345) + 40 * k;
    DrawGrownBoxes(display, x0, y0, x1, y1, k == 2 ? 3 : 1);
    // The separator runs between the last value row and the first advice row: at scale 1 it is y
    // 220, between 160 and 240.
    const int y = Q(45) + 60 * k + Q(115);
    display.DrawLine(x0, y, x1, y);
    display.DrawLine(x0, y - 1, x1, y - 1);
    if (k == 2)
        display.DrawLine(x0, y + 1, x1, y + 1);
}

void LaserValues::DrawValuesAndVerdicts(CBaseDisplay& display) const
{
    // These columns and rows are repeated in the verdict methods, and DrawResultText depends on
    // them to recognise a value, so they have to move together.
    const int labelX = P(15) + P(150);
    const int valueX = P(150) + P(285);
    const int secondLabelX = P(150) + P(410);
    const int secondValueX = P(150) + P(650);
    const int row1 = Q(45) + Q(15);
    const int row2 = Q(45) + Q(65);
    const int row3 = Q(45) + Q(115);

    display.SetColour(kPlain);
    display.DrawText(labelX, row1, "Centroid (pixel)");
    DrawResultText(display, OneDecimal(meanCentroid_), valueX, row1, kPlain);
    display.DrawText(labelX, row2, "Width (um)");
    DrawResultText(display, OneDecimal(meanWidth_), valueX, row2, kPlain);
    display.DrawText(labelX, row3, "Intensity");
    DrawResultText(display, Whole(meanPeakIntensity_), valueX, row3, kPlain);
    display.SetColour(kSecondColumn);
    display.DrawText(secondLabelX, row1, "Skew (pixel)");
    DrawResultText(display, OneDecimal(skew_), secondValueX, row1, kSecondColumn);
    display.DrawText(secondLabelX, row2, "Min Width (um)");
    DrawResultText(display, OneDecimal(minimumWidth_), secondValueX, row2, kSecondColumn);

    DrawAlignmentVerdict(display);
    DrawFocusVerdict(display);
}

void LaserValues::DrawAlignmentVerdict(CBaseDisplay& display) const
{
    const int labelX = P(15) + P(150);
    const int verdictX = P(150) + P(800);
    const int row1 = Q(45) + Q(15);
    const double magnitude = std::abs(skew_);
    // Both limits are inclusive. With tolerances 1 and 3, a skew of -1.0 is good, 2.5 is moderate
    // and 3.2 is bad; the sign matters only for the advice.
    if (magnitude <= skewTolerance_)
    {
        DrawResultText(display, "(GOOD)", verdictX, row1, kGreen);
        DrawResultText(display, "Laser line is PARALLEL. ", labelX, Q(45) + Q(195), kGreen);
        return;
    }
    if (magnitude <= skewModerateTolerance_)
        DrawResultText(display, "(MODERATE)", verdictX, row1, kYellow);
    else
        DrawResultText(display, "(BAD)", verdictX, row1, kRed);
    DrawResultText(display, "Laser line is non-parallel:", labelX, Q(45) + Q(195), kAdvice);
    // Both conditions must hold. Centroids 100, 102 and 105 give anti-clockwise, while 100, 106
    // and 105 give clockwise because the right end lies above the middle.
    const bool antiClockwise = leftCentroid_ < rightCentroid_ && rightMinusMiddle_ > 0;
    DrawResultText(display,
                   antiClockwise ? "Adjust the goniometer thumb screw anti-clockwise "
                                 : "Adjust the goniometer thumb screw clockwise ",
                   labelX, Q(45) + Q(245), kAdvice);
}

void LaserValues::DrawFocusVerdict(CBaseDisplay& display) const
{
    const int labelX = P(15) + P(150);
    const int verdictX = P(150) + P(800);
    const int row2 = Q(45) + Q(65);
    const double w = meanWidth_;
    const double m = minimumWidth_;
    const double t = widthTolerance_;
    // The exact comparison works because UpdateMinimumWidth copies meanWidth_ into minimumWidth_
    // whenever this check sets the minimum. With tolerance 60, width 45 and minimum 45 are good,
    // 50 against 45 or 70 against 70 is moderate, and 70 against 45 is bad.
    if (w < t && w == m)
    {
        DrawResultText(display, "(GOOD)", verdictX, row2, kGreen);
        DrawResultText(display, "Laser line is focused", labelX, Q(45) + Q(295), kGreen);
        return;
    }
    if ((w < t && w > m) || (w >= t && w == m))
        DrawResultText(display, "(MODERATE)", verdictX, row2, kYellow);
    else
        DrawResultText(display, "(BAD)", verdictX, row2, kRed);
    DrawResultText(display, "Laser line is unfocused. Move laser up or down to get", labelX,
                   Q(45) + Q(295), kAdvice);
    DrawResultText(display, "to the Min Width.", labelX, Q(45) + Q(345), kAdvice);
}

void LaserValues::DrawGraphFrame(CBaseDisplay& display) const
{
    const int k = K();
    display.SetColour(kPlain);
    DrawGrownBoxes(display, graphLeft_, graphTop_, graphRight_, graphBottom_, k == 2 ? 2 : 1);
    // Marks the middle of the frame, two pixels wide or three in the larger layout.
    const int middle = (graphLeft_ + graphRight_) / 2;
    display.DrawLine(middle, graphTop_, middle, graphBottom_);
    display.DrawLine(middle + 1, graphTop_, middle + 1, graphBottom_);
    if (k == 2)
        display.DrawLine(middle - 1, graphTop_, middle - 1, graphBottom_);
}

void LaserValues::DrawCentreMarks(CBaseDisplay& display) const
{
    display.SetColour(kGreen);
    const int length = P(20);
    const int centre = imageHeight_ / 2;
    const int reach = K() == 2 ? 35 : 33;
    // Each mark is two rows thick, or four in the larger layout. In an image 1024 rows high the
    // small layout draws rows 479, 480, 544 and 545 at both side edges.
    for (int offset = 32; offset <= reach; ++offset)
        for (int y : {centre - offset, centre + offset})
        {
            display.DrawLine(0, y, length, y);
            display.DrawLine(imageWidth_ - length - 1, y, imageWidth_ - 1, y);
        }
}
