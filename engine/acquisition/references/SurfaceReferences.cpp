/*
 * Measures the surface grey level at up to five places along a newly arrived block of a 3-D scan
 * and appends the resulting heights to the point's computed profile. With dynamic alignment on,
 * the raw-scan path also spreads its samples over per-row tables of level and row shift at three
 * columns. ApplyAlignShift and ReferenceLevel read those tables by row modulo block length, so
 * ComputeZAndDAlignReferences must have processed the block first. The raw and rectified paths
 * keep separate running offsets, which advance by one block per call.
 */
#include "engine/acquisition/references/SurfaceReferences.h"

#include "engine/acquisition/Channel.h"
#include "engine/acquisition/ImageSource.h"
#include "engine/acquisition/RunMarks.h"
#include "engine/acquisition/UnitLog.h"
#include "engine/acquisition/plan/AcquisitionPoint.h"
#include "engine/board/BoardElements.h"
#include "engine/frame/log/Console.h"
#include "engine/image/CHistogram.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr const char* kStem = "ReadyControl";

int RoundHalfUp(double value)
{
    return static_cast<int>(value + 0.5);
}

// The length check keeps the later modulo and table indexing in range. Both compute methods call
// this after StartBlock, so a refused block still advances their offset.
bool Refused(const ReferenceBlock& block, const ScanImage* scan)
{
    if (block.blockLines < 1 || block.blockLines > SurfaceReferences::kTableRows)
    {
        UnitLogError(kStem, "Surface references refused: block of " +
                                std::to_string(block.blockLines) + " lines");
        return true;
    }
    if (!scan || !scan->buffer || block.width < 1 || block.width > scan->width)
    {
        UnitLogError(kStem,
                     "Surface references refused: no scan of width " + std::to_string(block.width));
        return true;
    }
    return false;
}

// Takes X from the point's position 0 and does nothing when the point has no computed profile.
void AppendProfilePoint(AcquisitionPoint& point, double y, double z)
{
    if (ComputedProfile* profile = point.GetComputedProfile())
    {
        std::int32_t x0 = 0;
        std::int32_t y0 = 0;
        point.GetPosition(0, x0, y0);
        profile->AppendPoint({static_cast<double>(x0), y, z});
    }
}

// The distance is cut to whole microns before the scan sense gives it a sign: 12.5 microns per
// line at row 3 gives y0 + 37 or y0 - 37.
double ProfileY(const AcquisitionPoint& point, double micronsPerLine, int row)
{
    std::int32_t x0 = 0;
    std::int32_t y0 = 0;
    point.GetPosition(0, x0, y0);
    const int along = static_cast<int>(micronsPerLine * row);
    return point.ScanSense == AcquisitionPoint::Positive ? y0 + along : y0 - along;
}

} // namespace

// Works on the image's ROI, or on the whole image when none is set, and returns a mean grey level.
double MeasureLevel(const CImage& image, int low, int high, double greyToHeight)
{
    const kyv::ipl::Roi* roi = image.ROI();
    const int x = roi ? roi->xOffset : 0;
    const int y = roi ? roi->yOffset : 0;
    const int w = roi ? roi->width : image.Width();
    const int h = roi ? roi->height : image.Height();
    CHistogram histogram(&image, x, y, w, h);
    histogram.SetRange(low, high);
    const int lo = histogram.GetRobustLow();
    const int hi = histogram.GetRobustHigh();
    const auto spread = static_cast<std::uint8_t>(hi - lo);
    const auto limit =
        static_cast<std::uint8_t>(greyToHeight > 0 ? static_cast<int>(150.0 / greyToHeight) : 255);
    // A wide spread means very different heights share the window, so the upper quarter is cut off
    // before the mean: lo 40 and spread 200 leave 40 to 190.
    if (spread > limit)
        histogram.SetRange(lo, std::min(255, static_cast<int>(lo + spread * 0.75)));
    return histogram.GetMean();
}

SurfaceReferences::SurfaceReferences() = default;

// Returns the block's first row and moves the offset past it: blocks of 1000 lines give 0, then
// 1000. The restart flag is read but not cleared here, so while it stays set each call begins
// again at row 0.
int SurfaceReferences::StartBlock(int& offset, bool& started, const ReferenceBlock& block)
{
    bool restart = false;
    if (block.marks != nullptr)
    {
        block.marks->referencesTaken = true;
        restart = block.marks->referenceRestart.load();
    }
    if (!started || restart)
    {
        offset = 0;
        started = true;
    }
    const int first = offset;
    offset += block.blockLines;
    return first;
}

// Clips the window to the scan and returns 0 when nothing is left; callers take 0 as "no
// measurement" and fall back to another level.
double SurfaceReferences::LevelInWindow(const ScanImage& scan, int row, int rows, int x, int width,
                                        double greyToHeight)
{
    rows = std::min(rows, scan.lines - row);
    x = std::max(0, x);
    width = std::min(width, scan.width - x);
    if (row < 0 || rows < 1 || width < 1)
        return 0;
    std::uint8_t* first =
        scan.buffer + static_cast<std::size_t>(row) * static_cast<std::size_t>(scan.width);
    // The image starts at `row` and spans full scan lines, so the ROI needs y 0 and narrows only
    // the columns. m_alignment is reused, so each call replaces the previous window.
    m_alignment.Attach(scan.width, rows, first, IMAGE_GRAY_8U);
    m_alignment.SetDataAndSize(first, scan.width, rows);
    m_alignment.SetROI(x, 0, width, rows);
    // Starting at 10 leaves out grey 9, the no-data level of a converted scan.
    return MeasureLevel(m_alignment, 10, 250, greyToHeight);
}

// Joins the left, middle and right values by two straight lines meeting at width / 2. With width
// 2352 and values 10, 20, 40, column 588 gives 15. The column is not clamped, so one outside the
// block extrapolates.
double SurfaceReferences::AcrossColumns(const std::array<double, kColumns>& v, int cx, int width)
{
    const int h = width / 2;
    if (cx < h)
        return h > 0 ? v[0] + (v[1] - v[0]) * cx / h : v[0];
    const int right = width - 1 - h;
    return right > 0 ? v[1] + (cx - h) * (v[2] - v[1]) / right : v[1];
}

std::array<double, SurfaceReferences::kColumns>
SurfaceReferences::TableValues(const std::array<std::array<double, kTableRows>, kColumns>& table,
                               const std::array<double, kColumns>& carried, int y2, int row,
                               const ReferenceBlock& block) const
{
    // Callers of this method do not pass through Refused, so the clamp itself prevents a modulo by
    // zero and an index past the tables.
    const int b = std::clamp(block.blockLines, 1, kTableRows);
    std::array<double, kColumns> v{};
    if (y2 < block.linesDone - block.blockLines)
    {
        // The location ended in an earlier block: between the carried sample
        // and the start of this block's tables.
        const int q = ((y2 % b) + b) % b;
        // Held as a double so that the division below keeps its fraction. With b 1000, l 675, q
        // 800, a carried value of 100 and a table start of 113, the result is 100 + 125 * 13 / 325
        // = 105.
        const double l = m_carriedRow;
        for (int j = 0; j < kColumns; ++j)
            v[static_cast<std::size_t>(j)] = b - l != 0
                                                 ? carried[static_cast<std::size_t>(j)] +
                                                       (q - l) *
                                                           (table[static_cast<std::size_t>(j)][0] -
                                                            carried[static_cast<std::size_t>(j)]) /
                                                           (b - l)
                                                 : table[static_cast<std::size_t>(j)][0];
        return v;
    }
    // In C++ the remainder of a negative row is negative; adding b brings it back into the table,
    // so row -3 with b 1000 reads entry 997.
    const int q = ((row % b) + b) % b;
    for (int j = 0; j < kColumns; ++j)
        v[static_cast<std::size_t>(j)] =
            table[static_cast<std::size_t>(j)][static_cast<std::size_t>(q)];
    return v;
}

// Fills the table rows between two samples by linear interpolation, taking each sample to lie 50
// rows into its 100-row window. With b 1000 and samples at 0, 225, 450, 675 and 900, the stretches
// are 0-275, 276-500, 501-725 and 726-999, without gap or overlap.
void SurfaceReferences::FillTables(int t, int n, int u, int previousU, int b,
                                   const std::array<double, kColumns>& shift,
                                   const std::array<double, kColumns>& level,
                                   const std::array<double, kColumns>& previousShift,
                                   const std::array<double, kColumns>& previousLevel)
{
    const int s = t == 1 ? 0 : std::min(previousU % b + 51, b - 1);
    const int e = t == n - 1 ? b - 1 : std::min(u % b + 50, b - 1);
    for (std::size_t j = 0; j < kColumns; ++j)
    {
        // The first window starts from what the previous block left at its end.
        const double shiftStart =
            t == 1 ? m_shift[j][static_cast<std::size_t>(b - 1)] : previousShift[j];
        const double levelStart =
            t == 1 ? m_level[j][static_cast<std::size_t>(b - 1)] : previousLevel[j];
        // The start values must be read before this loop: with only two samples the first stretch
        // is also the last and overwrites row b - 1, where they came from.
        for (int r = s; r <= e; ++r)
        {
            const double f = e > s ? static_cast<double>(r - s) / (e - s) : 1.0;
            m_shift[j][static_cast<std::size_t>(r)] = shiftStart + (shift[j] - shiftStart) * f;
            m_level[j][static_cast<std::size_t>(r)] = levelStart + (level[j] - levelStart) * f;
        }
    }
}

// Samples 100-row windows at three columns of the raw scan. Returns false only for a refused
// block; a block with too few lines gives no samples but still true.
bool SurfaceReferences::ComputeZAndDAlignReferences(const ReferenceBlock& block,
                                                    AcquisitionPoint& point,
                                                    const SurfaceReferenceSettings& settings)
{
    const int offset = StartBlock(m_rawOffset, m_rawStarted, block);
    const ScanImage* raw = block.channel ? block.channel->ImageSlot : nullptr;
    if (Refused(block, raw))
        return false;

    const int b = block.blockLines;
    // Places the fifth window at the end of the block: 1000 lines give a spacing of 225, so it
    // covers rows 900 to 999.
    const int spacing = std::max(1, (b - 500) / 4 + 100);
    const int arrived = block.linesDone - offset;
    int n = 5;
    // A partly arrived block gets fewer samples so that no window reaches past the arrived lines:
    // 600 lines at spacing 225 give two, ending at row 325.
    if (arrived < b)
        n = arrived < 100 ? 0 : (arrived - 100) / spacing;
    const double g = settings.greyToHeight;
    // The grey level whose height works out as zero, since height is laserBottomOffset - g *
    // level.
    const double baseGrey = g != 0 ? settings.laserBottomOffset / g : 0.0;
    // Microns of height that move the laser line by one scan row; the angle is in radians.
    const double lineShift = settings.micronsPerLine * std::tan(settings.laserAngle);
    const int wf = settings.frameStoreWidth;
    const std::array<int, kColumns> columns = {0, (wf - 128) / 2, wf - 130};
    // The channel cannot be null here, because a null channel gives a null scan, which Refused has
    // turned away.
    if (n > 0)
        block.channel->SinkImageValid = 0; // the raw scan is read

    std::array<double, kColumns> level{};
    std::array<double, kColumns> shift{};
    std::array<double, kColumns> previousLevel{};
    std::array<double, kColumns> previousShift{};
    int previousU = offset;
    for (int t = 0; t < n; ++t)
    {
        const int u = offset + t * spacing;
        for (std::size_t j = 0; j < kColumns; ++j)
        {
            double measured = LevelInWindow(
                *raw, u, 100, columns[j], std::min(128, block.width - std::max(0, columns[j])), g);
            // An empty window takes the same column's previous sample; in the first sample it
            // takes the column to its left, or the base grey at the leftmost. This relies on the
            // columns being visited left to right.
            if (measured == 0)
                measured = t > 0 ? previousLevel[j] : (j == 0 ? baseGrey : level[j - 1]);
            level[j] = measured;
            if (settings.dynamicAlign)
            {
                // Height difference divided by height per row gives rows: 20 grey levels below
                // base at 1 micron each, with 20 microns per row, shift by 1. A negative scan
                // reverses the sign.
                shift[j] = lineShift != 0 ? (baseGrey - measured) * g / lineShift : 0.0;
                if (point.ScanSense == AcquisitionPoint::Negative)
                    shift[j] = -shift[j];
            }
        }
        if (settings.dynamicAlign)
        {
            if (t == n - 2)
            {
                // Row, level and shift of the last sample but one are stored together, as
                // TableValues interpolates from them as one set.
                m_carriedRow = u % b;
                m_carriedLevel = level;
                m_carriedShift = shift;
            }
            if (t >= 1)
                FillTables(t, n, u, previousU, b, shift, level, previousShift, previousLevel);
        }
        // Only the middle column feeds the height profile.
        if (level[1] > 0)
            AppendProfilePoint(point, ProfileY(point, settings.micronsPerLine, u),
                               settings.laserBottomOffset - g * level[1]);
        previousLevel = level;
        previousShift = shift;
        previousU = u;
    }
    return true;
}

// Averages up to seven single-pixel columns over 50 rows. Returns 0, meaning no level, inside the
// margin at either scan end or when the edge column is unusable.
double SurfaceReferences::RectifiedLevel(const ScanImage& scan, int width, int u, bool mirrored,
                                         int margin, int totalLines,
                                         const SurfaceReferenceSettings& settings)
{
    if (!(u > margin && u < totalLines - margin))
        return 0;
    struct Column
    {
        int x = 0;
        int count = 0;
        int sum = 0;
        int minimum = 255;
        int maximum = 0;
    };
    const bool left = !settings.usePlanDirection || !settings.leftToRight;
    const bool right = !settings.usePlanDirection || settings.leftToRight;
    Column edge{width - 1};
    std::array<Column, 3> leftColumns{Column{2}, Column{width / 12}, Column{width / 6}};
    std::array<Column, 3> rightColumns{Column{10 * width / 12}, Column{11 * width / 12},
                                       Column{width - 2}};
    auto take = [&](Column& c, const std::uint8_t* row)
    {
        if (c.x < 0 || c.x >= width)
            return;
        const int grey = row[c.x];
        // Only greys 10 to 254 count, which drops no-data and saturated pixels.
        if (grey <= 9 || grey >= 255)
            return;
        ++c.count;
        c.sum += grey;
        c.minimum = std::min(c.minimum, grey);
        c.maximum = std::max(c.maximum, grey);
    };
    for (int k = 0; k < 50; ++k)
    {
        // In a mirrored scan later lines lie at lower rows, so stepping back from u follows the
        // order of arrival.
        const int r = mirrored ? u - k : u + k;
        if (r < 0 || r >= scan.lines)
            continue;
        const std::uint8_t* row =
            scan.buffer + static_cast<std::size_t>(r) * static_cast<std::size_t>(scan.width);
        take(edge, row);
        for (Column& c : leftColumns)
            if (left)
                take(c, row);
        for (Column& c : rightColumns)
            if (right)
                take(c, row);
    }
    // The average of the valid column means of a side; 0 when none is valid.
    auto sideMean = [](const std::array<Column, 3>& side)
    {
        double sum = 0;
        int valid = 0;
        for (const Column& c : side)
            if (c.count > 5)
            {
                sum += c.sum / c.count;
                ++valid;
            }
        return valid > 0 ? sum / valid : 0.0;
    };
    const double leftMean = left ? sideMean(leftColumns) : 0.0;
    const double rightMean = right ? sideMean(rightColumns) : 0.0;
    // The edge column decides for the whole sample: without a valid pixel there, or with a spread
    // of 192 greys or more, good side columns are ignored too.
    if (edge.count == 0 || edge.maximum - edge.minimum >= 191.25)
        return 0;
    const double edgeMean = edge.sum / edge.count;
    if (settings.usePlanDirection)
    {
        if (settings.leftToRight)
            return rightMean != 0 ? rightMean : edgeMean;
        return leftMean != 0 ? leftMean : edgeMean;
    }
    const int validSides = (leftMean != 0 ? 1 : 0) + (rightMean != 0 ? 1 : 0);
    // A side without a valid mean adds 0 and is left out of the divisor: left 100, right 0 and
    // edge 120 give 110.
    return (leftMean + rightMean + edgeMean) / (validSides + 1);
}

// Appends one profile point per sample, even where no height was found, and leaves the shift and
// level tables alone.
bool SurfaceReferences::ComputeZReferencesRectified(const ReferenceBlock& block,
                                                    AcquisitionPoint& point, bool applyCamViewToRoi,
                                                    const SurfaceReferenceSettings& settings)
{
    const int offset = StartBlock(m_rectifiedOffset, m_rectifiedStarted, block);
    Channel* channel = block.channel;
    // The converted scan when the cutting reads it, else the scan as acquired.
    const bool converted = channel && !applyCamViewToRoi && channel->SinkImageSlot;
    const ScanImage* scan =
        channel ? (converted ? channel->SinkImageSlot : channel->ImageSlot) : nullptr;
    if (Refused(block, scan))
        return false;
    channel->SinkImageValid = converted ? 1 : 0;

    const int b = block.blockLines;
    // Cut to whole microns before dividing, so 12.5 microns per line and a 600 micron margin give
    // 50 rows.
    const int lineMicrons = static_cast<int>(settings.micronsPerLine);
    const int margin = lineMicrons != 0 ? settings.scanEndMarginMicrons / lineMicrons : 0;
    const int spacing = std::max(1, (b - 250) / 4 + 50);
    const int arrived = block.linesDone - offset;
    int n = 5;
    if (arrived < b)
        n = arrived < 50 ? 0 : (arrived - 50) / spacing;
    const bool mirrored = !applyCamViewToRoi && point.ScanSense == AcquisitionPoint::Positive;
    const double g = settings.greyToHeight;
    const double baseGrey = g != 0 ? settings.laserBottomOffset / g : 0.0;
    const int w = block.width;
    const int t0 = block.totalLines;

    double previous = 0;
    for (int t = 0; t < n; ++t)
    {
        const int along = offset + t * spacing;
        const int u = mirrored ? t0 - 1 - along : along;
        double level = RectifiedLevel(*scan, w, u, mirrored, margin, t0, settings);
        // For this camera type, a failed column sample is retried as a 128-pixel window centred on
        // a quarter of the width.
        if (level == 0 && settings.cameraType == 1)
            level = LevelInWindow(*scan, u, 50, w / 4 - 64, 128, g);
        if (level == 0)
        {
            if (t == 0)
            {
                level = baseGrey;
                ConsolePrintf("Using Base Grey");
            }
            else
                level = previous;
        }
        double z = 0;
        if (level > 9)
        {
            z = settings.laserBottomOffset - g * level;
            // A height beyond the profile range is replaced by 0 rather than clamped to the limit.
            if (std::abs(static_cast<long long>(z)) > settings.zProfileRange)
                z = 0;
        }
        // Y comes from `along`, not from the mirrored row, so it follows the direction of travel.
        AppendProfilePoint(point, ProfileY(point, settings.micronsPerLine, along), z);
        previous = level;
    }
    return true;
}

// Shifts the location's rows by the measured surface height, limits them to the scan, then decides
// whether enough lines have arrived to use it. The arrival test works on the shifted rows, so this
// order matters.
void SurfaceReferences::ApplyAlignShift(const ReferenceBlock& block, AcquisitionPoint& point,
                                        Location& location, int locationIndex, int x1, int x2,
                                        int& y1, int& y2, bool& stop, bool cameraView,
                                        bool applyCamViewToRoi,
                                        const SurfaceReferenceSettings& settings) const
{
    const bool positive = point.ScanSense == AcquisitionPoint::Positive;
    if (cameraView)
        location.YAdjustment = 0;
    else
    {
        if (settings.dynamicAlign)
        {
            const std::array<double, kColumns> v =
                TableValues(m_shift, m_carriedShift, y2, y2, block);
            const double s = AcrossColumns(v, (x1 + x2) / 2, block.width);
            const int rows = RoundHalfUp(s);
            y1 += rows;
            y2 += rows;
            // Microns come from the unrounded shift: 2.4 rows at 10 microns per line move the rows
            // by 2 but record 24 microns.
            const int microns = RoundHalfUp(s * settings.micronsPerLine);
            location.YAdjustment = positive ? microns : -microns;
        }
        if (y1 < 0)
            y1 = 0;
        // The test for y2 >= 0 must come first, since a negative row cast to unsigned would look
        // larger than the scan length.
        if (y2 >= 0 && static_cast<std::uint32_t>(y2) >= point.ScanLineLength)
            y2 = static_cast<int>(point.ScanLineLength) - 1;
    }
    const int l = block.linesDone;
    bool complete = true;
    // Here rows arrive from the bottom of the image upwards: with 5000 total lines and 1000 done,
    // y1 must be above 4000. Otherwise arrival runs forward and the location's last row or column
    // must be below linesDone.
    if (cameraView && !applyCamViewToRoi && positive)
        complete = block.totalLines - l < y1;
    else if (point.ScanDirection == AcquisitionPoint::ScanInY)
        complete = l > y2;
    else if (point.ScanDirection == AcquisitionPoint::ScanInX)
        complete = l > x2;
    if (!complete)
    {
        // Tells the caller to stop and records where to resume. Index 0 leaves NextLocationIndex
        // as it was, and `stop` is never cleared here.
        stop = true;
        if (locationIndex > 0)
            point.NextLocationIndex = locationIndex;
    }
}

// Returns a grey level, not a height. y2 decides whether the location ended in an earlier block;
// within the current block the level is read at the location's middle row.
double SurfaceReferences::ReferenceLevel(const ReferenceBlock& block, int x1, int x2, int y1,
                                         int y2) const
{
    const std::array<double, kColumns> v =
        TableValues(m_level, m_carriedLevel, y2, (y1 + y2) / 2, block);
    return AcrossColumns(v, (x1 + x2) / 2, block.width);
}
