/*
 * Measures paste deposits in a grey image and leaves the result in the PasteBlob's own fields.
 * TraceOneBlob picks a start pixel on one row, follows the outline from there and sums area and
 * moments on the way; MeasureAllBlobs instead weighs the pixels of the region one by one. Both
 * clip the region to the image first and compare greys scaled by the multiplier with the
 * thresholds. Both set the area to 0 and the centroid to the region's centre before measuring, and
 * these values stand when nothing usable is found.
 */
#include "engine/paste/measure/PasteBlob.h"

#include "engine/paste/PasteDisplay.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace
{
// 4 pi to five decimals, as the compactness has always been computed.
constexpr double kFourPi = 12.56636;

// The values run clockwise on screen and index kStepX and kStepY, so the order must not change:
// the turns are computed as d + 1 and d + 3 modulo 4.
enum Direction : int
{
    Up = 0,
    Right = 1,
    Down = 2,
    Left = 3,
};
constexpr std::array<int, 4> kStepX = {0, 1, 0, -1};
constexpr std::array<int, 4> kStepY = {-1, 0, 1, 0};

Direction Clockwise(Direction d)
{
    return static_cast<Direction>((d + 1) % 4);
}
// The outer side of a direction: a quarter turn counter-clockwise on screen.
Direction OuterSide(Direction d)
{
    return static_cast<Direction>((d + 3) % 4);
}

// The region of interest limited to the image, so that no kernel reads
// outside the buffer whatever region a caller sets.
PasteRect ClippedRoi(const GreyImageView& image)
{
    const PasteRect r = image.Roi();
    const int x0 = std::clamp(r.x, 0, image.width);
    const int y0 = std::clamp(r.y, 0, image.height);
    // The lower bound x0 keeps the size from going negative. In an image 100 wide, x = -5 with
    // width 20 becomes 0..15, and x = 120 with width 10 becomes an empty region at 100.
    const int x1 = std::clamp(r.x + r.width, x0, image.width);
    const int y1 = std::clamp(r.y + r.height, y0, image.height);
    return PasteRect{x0, y0, x1 - x0, y1 - y0};
}

// Scaled pixel values for the boundary tracer; pixels outside the image read
// as -1, below any threshold.
class ScaledReader
{
public:
    ScaledReader(const GreyImageView& image, int multiplier)
        : image_(image), multiplier_(multiplier)
    {
    }
    int operator()(int x, int y) const
    {
        return image_.Contains(x, y) ? image_.At(x, y) * multiplier_ : -1;
    }

private:
    const GreyImageView& image_;
    int multiplier_;
};

// The allowed area of a segmentation: the region without its first column
// and first row.
struct AllowedArea
{
    PasteRect roi;
    bool Reachable(Direction d, int x, int y) const
    {
        // Only the coordinate that the step changes is tested; the position itself is taken to be
        // inside already.
        switch (d)
        {
        case Up:
            return y > roi.y + 1;
        case Right:
            return x < roi.x + roi.width - 1;
        case Down:
            return y < roi.y + roi.height - 1;
        case Left:
            return x > roi.x + 1;
        }
        return false;
    }
};

// Walks an accepted start candidate to the left edge of its deposit. Pixels
// of scaled value 9 or less are crossed, inside the deposit and beyond it.
int WalkToLeftEdge(const ScaledReader& scaled, int x, int row, int roiX, int low, int high)
{
    // Each round moves x left or returns, and x stops at roiX + 1, so the loop ends. A pixel at or
    // above high also ends the walk, unless its left neighbour is 9 or less.
    for (;;)
    {
        while (scaled(x, row) < high)
        {
            if (x <= roiX + 1 || scaled(x - 1, row) < low)
                break;
            --x;
        }
        if (x > roiX + 1 && scaled(x - 1, row) <= 9)
        {
            --x;
            continue;
        }
        return x;
    }
}

int FindStartColumn(const ScaledReader& scaled, int firstColumn, int lastColumn, int row, int roiX,
                    int low, int high)
{
    // Samples the row from the middle outwards: columns 100 to 140 are tried as 120, 116, 124,
    // 112, 128 and so on, with both ends last.
    static constexpr std::array<int, 11> kTwentieths = {10, 8, 12, 6, 14, 4, 16, 2, 18, 0, 20};
    for (int k : kTwentieths)
    {
        const int candidate = firstColumn + (lastColumn - firstColumn) * k / 20;
        if (scaled(candidate, row) >= low)
            return WalkToLeftEdge(scaled, candidate, row, roiX, low, high);
    }
    // Catches a deposit narrower than the sampling distance. No walk to the left is needed:
    // firstColumn was sampled above and failed, so the left neighbour of the pixel found here is
    // below low.
    for (int x = firstColumn; x <= lastColumn; ++x)
    {
        if (scaled(x, row) >= low)
            return x;
    }
    return lastColumn;
}
} // namespace

void PasteBlob::ResetCentroidToRoiCentre(const PasteRect& roi)
{
    centroidX = roi.x + roi.width / 2;
    centroidY = roi.y + roi.height / 2;
}

void PasteBlob::TraceOneBlob(const GreyImageView& image, int firstColumn, int lastColumn, int row,
                             int lowThreshold, int highThreshold, int multiplier)
{
    const PasteRect roi = ClippedRoi(image);
    const ScaledReader scaled(image, multiplier);
    const AllowedArea allowed{roi};
    const auto inBand = [&](int x, int y)
    {
        const int v = scaled(x, y);
        return v >= lowThreshold && v <= highThreshold;
    };

    const int start =
        FindStartColumn(scaled, firstColumn, lastColumn, row, roi.x, lowThreshold, highThreshold);

    area = 0.0;
    ResetCentroidToRoiCentre(roi);
    extentMinX = extentMaxX = start;
    extentMinY = extentMaxY = row;
    points.clear();
    // The loop compares with points.back(), so the list must not be empty. The start is not
    // included in count, which leaves points one longer than count.
    points.push_back({static_cast<double>(start), static_cast<double>(row)});
    count = 0;
    pointMaxX = 0.0;
    pointMaxY = 0.0;
    pointMinX = start + roi.width;
    pointMinY = row + roi.height;
    traceSteps = 0;
    if (!image.InBuffer(start, row) || !image.Contains(start, row))
        return;

    double sumX = 0.0, sumY = 0.0, momentX = 0.0, momentY = 0.0;
    int x = start;
    int y = row;
    // The outer side of Up is Left, which is why the start has to lie on the left edge of the
    // deposit.
    Direction dir = Up;
    // The trace closes only when the direction matches as well, because a deposit one pixel wide
    // passes its start again while heading another way.
    do
    {
        extentMinX = std::min(extentMinX, double(x));
        extentMaxX = std::max(extentMaxX, double(x));
        extentMinY = std::min(extentMinY, double(y));
        extentMaxY = std::max(extentMaxY, double(y));
        const BlobPoint here{double(x), double(y)};
        if (!(points.back() == here))
        {
            points.push_back(here);
            ++count;
            pointMaxX = std::max(pointMaxX, here.x);
            pointMaxY = std::max(pointMaxY, here.y);
            pointMinX = std::min(pointMinX, here.x);
            pointMinY = std::min(pointMinY, here.y);
        }
        ++traceSteps;

        const double dx = x;
        const double dy = y;
        // Each direction adds the pixel edge on its outer side. Left edges subtract the columns up
        // to x - 1 and right edges add those up to x, so a row from 3 to 5 gives 5 - 2 = 3 pixels
        // and a moment of 15 - 3 = 12. Top and bottom edges do the same for the rows.
        switch (dir)
        {
        case Up:
            sumX -= dx - 1;
            momentX -= dx * (dx - 1) / 2;
            break;
        case Down:
            sumX += dx;
            momentX += dx * (dx + 1) / 2;
            break;
        case Left:
            sumY += dy;
            momentY += dy * (dy + 1) / 2;
            break;
        case Right:
            sumY -= dy - 1;
            momentY -= dy * (dy - 1) / 2;
            break;
        }

        const int fx = x + kStepX[dir];
        const int fy = y + kStepY[dir];
        const Direction outer = OuterSide(dir);
        // Blocked ahead: turn on the spot, so that the next round adds the following edge of the
        // same pixel.
        if (!allowed.Reachable(dir, x, y) || !inBand(fx, fy))
        {
            dir = Clockwise(dir);
        }
        else if (allowed.Reachable(outer, x, y) && inBand(fx + kStepX[outer], fy + kStepY[outer]) &&
                 !inBand(x + kStepX[outer], y + kStepY[outer]))
        {
            // Rounds an outward corner. The pixel ahead was found in band first, so the outline
            // does not slip between pixels that touch only at a corner.
            x = fx + kStepX[outer];
            y = fy + kStepY[outer];
            dir = outer;
        }
        else
        {
            x = fx;
            y = fy;
        }
    } while (!(x == start && y == row && dir == Up) && traceSteps < kMaxTraceSteps);

    // For a closed outline both sums give the number of enclosed pixels, holes included.
    const double tracedArea = (sumX + sumY) / 2;
    const double cx = sumX != 0.0 ? momentX / sumX : -1.0;
    const double cy = sumY != 0.0 ? momentY / sumY : -1.0;
    // A lone pixel turns four times and gets area 1, but count stays 0 and it is rejected. The -1
    // used for an empty sum fails the region test, and a trace that used up its steps is rejected
    // too.
    const bool accepted = tracedArea >= 0 && count > 0 && traceSteps < kMaxTraceSteps &&
                          cx >= roi.x + 1 && cx < roi.x + roi.width && cy >= roi.y + 1 &&
                          cy < roi.y + roi.height;
    if (accepted)
    {
        area = tracedArea;
        centroidX = cx;
        centroidY = cy;
        // A 10 x 10 square has 36 boundary pixels, 35 of them counted: 100 / 1225 x 12.56636 is
        // about 1.03.
        compactness = area / (double(count) * count) * kFourPi;
    }
    else
    {
        area = 0.0;
        ResetCentroidToRoiCentre(roi);
    }
}

void PasteBlob::MeasureAllBlobs(const GreyImageView& image, int lowThreshold, int highThreshold,
                                int multiplier)
{
    const PasteRect roi = ClippedRoi(image);
    area = 0.0;
    ResetCentroidToRoiCentre(roi);
    extentMinX = image.width;
    extentMinY = image.height;
    extentMaxX = 0.0;
    extentMaxY = 0.0;
    count = 0;
    pointMaxX = 0.0;
    pointMaxY = 0.0;
    pointMinX = roi.x + roi.width;
    pointMinY = roi.y + roi.height;
    points.clear();

    const int x0 = roi.x + 1, x1 = roi.x + roi.width - 1; // inclusive
    const int y0 = roi.y + 1, y1 = roi.y + roi.height - 1;
    if (x0 > x1 || y0 > y1 || multiplier <= 0)
        return;
    // Scaled value v counts when v > low; full when v > high. Compare raw
    // grey levels against the equivalent grey limits.
    const long long span = std::llabs(static_cast<long long>(highThreshold) - lowThreshold);
    int countedMinX = x1 + 1, countedMaxX = -1, countedMinY = y1 + 1, countedMaxY = -1;
    long long full = 0, partialSum = 0, sumV = 0, sumXV = 0, sumYV = 0;
    for (int y = y0; y <= y1; ++y)
    {
        const std::uint8_t* line = image.Row(y);
        long long rowSumV = 0, rowSumXV = 0;
        int rowMin = x1 + 1, rowMax = -1;
        for (int x = x0; x <= x1; ++x)
        {
            const long long v = static_cast<long long>(line[x]) * multiplier;
            if (v <= lowThreshold)
                continue;
            // With thresholds 50 and 100, a scaled value of 80 adds 30 to partialSum, which is 0.6
            // pixel after the division by span; 101 adds a whole pixel.
            if (v > highThreshold)
                ++full;
            else
                partialSum += v - lowThreshold;
            ++count;
            rowSumV += v;
            rowSumXV += v * x;
            rowMin = std::min(rowMin, x);
            rowMax = x;
        }
        if (rowMax >= 0)
        {
            sumV += rowSumV;
            sumXV += rowSumXV;
            sumYV += rowSumV * y;
            countedMinX = std::min(countedMinX, rowMin);
            countedMaxX = std::max(countedMaxX, rowMax);
            countedMinY = std::min(countedMinY, y);
            countedMaxY = y;
        }
    }
    if (count > 0)
    {
        pointMinX = std::min(pointMinX, double(countedMinX));
        pointMinY = std::min(pointMinY, double(countedMinY));
        pointMaxX = countedMaxX;
        pointMaxY = countedMaxY;
        extentMinX = std::min(extentMinX, double(countedMinX));
        extentMinY = std::min(extentMinY, double(countedMinY));
        extentMaxX = countedMaxX;
        extentMaxY = countedMaxY;
    }
    if (collectPoints != 0 && count > 0)
    {
        const auto counted = [&](int x, int y)
        {
            // The bounds are tested before the image is read. Neighbours beyond the region count
            // as empty, so counted pixels on its edge become boundary points.
            return x >= x0 && x <= x1 && y >= y0 && y <= y1 &&
                   static_cast<long long>(image.At(x, y)) * multiplier > lowThreshold;
        };
        // Column by column, as the area is visited.
        for (int x = countedMinX; x <= countedMaxX; ++x)
            for (int y = countedMinY; y <= countedMaxY; ++y)
                if (counted(x, y) && (!counted(x, y - 1) || !counted(x, y + 1) ||
                                      !counted(x - 1, y) || !counted(x + 1, y)))
                    points.push_back({double(x), double(y)});
    }
    // When span is 0 every counted pixel is above both thresholds, so partialSum is 0 and nothing
    // is lost by skipping the division.
    area = static_cast<double>(full) + (span > 0 ? static_cast<double>(partialSum) / span : 0.0);
    if (area > 0)
    {
        // Weighted by the whole scaled value, not the excess over the low threshold: 60 at column
        // 10 and 180 at column 11 give 10.75.
        centroidX = static_cast<double>(sumXV) / sumV;
        centroidY = static_cast<double>(sumYV) / sumV;
    }
}

void PasteBlob::Reset()
{
    // Moved out first, since the assignment below replaces every field; clear() keeps the
    // capacity. collectPoints returns to 0 as well, so a caller that wants points must set it
    // again.
    std::vector<BlobPoint> kept = std::move(points);
    kept.clear();
    *this = PasteBlob{};
    points = std::move(kept);
}

void PasteBlob::DrawPoints(PasteDisplay& display, int offsetX, int offsetY) const
{
    display.SetColour(PasteDisplay::Magenta);
    for (const BlobPoint& p : points)
        display.DrawPoint(static_cast<int>(p.x + offsetX), static_cast<int>(p.y + offsetY));
}

void PasteBlob::MarkPoints(GreyImageView& image, int offsetX, int offsetY) const
{
    // This changes the image's greys, so a later measurement of the same image reads the marks as
    // data.
    for (const BlobPoint& p : points)
    {
        const int x = static_cast<int>(p.x + offsetX);
        const int y = static_cast<int>(p.y + offsetY);
        if (image.Contains(x, y))
            image.Row(y)[x] = 255;
    }
}
