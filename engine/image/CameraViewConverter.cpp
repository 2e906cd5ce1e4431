/*
 * Redraws a strip of a grey image as a camera would see it, moving each pixel along its column by
 * a number of rows that depends on its grey level. Update takes the calibration, derives the
 * limits and builds the lookup tables and column positions; until it has succeeded, ConvertImage
 * returns 0. ConvertImage then walks pairs of neighbouring source rows, optionally corrects their
 * columns through InterpolatePixel, and hands each pair to Project, which merges it into the
 * output. RowThreshold supplies the dark reference level for the height window.
 */
#include "engine/image/CameraViewConverter.h"

#include <cmath>
#include <fstream>
#include <string>

#include "engine/frame/log/Log.h"
#include "engine/frame/registry/RootPaths.h"
#include "platform/paths/Paths.h"

namespace
{

constexpr const char* kXTransformFile = "data\\XTransformArray.txt";

} // namespace

CCameraViewConverter::CCameraViewConverter() = default;

void CCameraViewConverter::Update()
{
    const auto calibration = image_calibration_link().Current();
    // Tables from an earlier calibration stay in use when none is available now.
    if (!calibration)
    {
        LogMessage("CCameraViewConverter::Update", "general", LOG_LEVEL_GENERAL, LOG_NEITHER,
                   "No calibration: camera-view tables not built");
        return;
    }
    Update(*calibration);
}

void CCameraViewConverter::Update(const kyv::image::ImageCalibration& calibration)
{
    if (m_built && calibration.greyPerLine == m_greyPerLine && calibration.rowRatio == m_rowRatio)
    {
        return;
    }
    // The negated comparisons also reject NaN. Returning here leaves the earlier tables and
    // figures as they were.
    if (!(calibration.greyPerLine > 0) || !(calibration.rowRatio > 0) ||
        !(calibration.greyToHeight > 0) || calibration.frameWidth < 1)
    {
        LogMessage(
            "CCameraViewConverter::Update", "general", LOG_LEVEL_GENERAL, LOG_NEITHER,
            "Unusable calibration (grey per line %f, row ratio %f, grey to height %f, width %d)",
            calibration.greyPerLine, calibration.rowRatio, calibration.greyToHeight,
            calibration.frameWidth);
        return;
    }
    m_greyPerLine = calibration.greyPerLine;
    // With 2 grey levels per line this is 256 / 2 - 1 = 127, and at a row ratio of 1 the base
    // shift below is 127 rows as well.
    m_baseRowCount = static_cast<int>(256.0 / m_greyPerLine - 1.0);
    m_greyToHeight = calibration.greyToHeight;
    // Dividing by m_greyToHeight gives grey levels, as ConvertImage does for its window: at 0.5
    // per level the tolerance is 10 levels.
    m_mergeTolerance = 5.0 / m_greyToHeight;
    m_gapLimit = 2.0;
    m_interpolationLimit = 2.0 * m_greyPerLine;
    m_rowRatio = calibration.rowRatio;
    m_baseShift = m_rowRatio * m_baseRowCount;
    m_rounding = 0.9999;
    m_threshold = kEmpty;
    m_columns = calibration.frameWidth;
    m_transformX = calibration.transformX;
    // Must follow the assignments above, since the tables are built from the members and not from
    // the calibration.
    BuildTables();
    m_built = true;
}

void CCameraViewConverter::BuildTables()
{
    kyv::image::HeightShiftTables::Figures figures;
    figures.shiftPerGrey = m_rowRatio / m_greyPerLine;
    figures.maxShift = m_baseShift;
    figures.nearLimit = m_mergeTolerance;
    figures.jumpLimit = m_interpolationLimit;
    figures.empty = m_threshold;
    figures.ceilBias = m_rounding;
    m_tables.Build(figures);
    // LoadXTransform appends to this vector and stops at m_columns entries, so old entries must go
    // first.
    m_xTransform.clear();
    if (m_transformX)
    {
        LoadXTransform();
    }
    // A missing, short or malformed file ends here too: a partial table is replaced whole by the
    // identity, never mixed with it.
    if (m_xTransform.size() != static_cast<std::size_t>(m_columns))
    {
        m_xTransform.resize(static_cast<std::size_t>(m_columns));
        for (int c = 0; c < m_columns; ++c)
        {
            m_xTransform[static_cast<std::size_t>(c)] = c;
        }
    }
}

void CCameraViewConverter::LoadXTransform()
{
    std::ifstream file(kyv::paths::ToNative(MakeRootedPath(kXTransformFile)));
    std::string token;
    while (static_cast<int>(m_xTransform.size()) < m_columns && file >> token)
    {
        char* end = nullptr;
        const double value = std::strtod(token.c_str(), &end);
        // Rejects trailing text such as "12abc", negative numbers, NaN and positions beyond the
        // last column. Stopping here leaves the table short, which makes BuildTables fall back to
        // the identity.
        if (end == token.c_str() || *end != '\0' || !(value >= 0) || value >= m_columns)
        {
            break;
        }
        m_xTransform.push_back(value);
    }
}

int CCameraViewConverter::RowThreshold(const std::uint8_t* src, int rowLength, int rows) const
{
    std::int64_t hist[256] = {};
    int smallest = 256;
    int largest = 0;
    std::int64_t total = 0;
    for (int r = 0; r < rows; ++r)
    {
        // src already points at the strip's first column, but rows are a full frame width apart.
        const std::uint8_t* row = src + static_cast<std::ptrdiff_t>(r) * m_columns;
        for (int t = 0; t < rowLength; ++t)
        {
            const int g = row[t];
            if (g > m_threshold)
            {
                ++hist[g];
                smallest = std::min(smallest, g);
                largest = std::max(largest, g);
                ++total;
            }
        }
    }
    // With no counted pixels, or a spread of at most one level, there is no dark part to separate
    // and the level is 0.
    if (total == 0 || largest - smallest <= 1 || smallest == m_threshold)
    {
        return 0;
    }
    // Count-weighted mean of the darkest fifth, the last level taken in part.
    const std::int64_t wanted = total / 5;
    // Fewer than five pixels make the fifth zero, which would lead to a division by zero below.
    if (wanted == 0)
    {
        return smallest;
    }
    std::int64_t taken = 0;
    double weighted = 0;
    for (int g = smallest; g <= largest && taken < wanted; ++g)
    {
        // For 100 pixels the fifth is 20: with 15 at grey 40 and more at 50, it takes 15 and 5,
        // giving 850 / 20 = 42.5, returned as 42.
        const std::int64_t use = std::min(hist[g], wanted - taken);
        taken += use;
        weighted += static_cast<double>(use) * g;
    }
    return static_cast<int>(weighted / static_cast<double>(taken));
}

CCameraViewConverter::PixelPair
CCameraViewConverter::InterpolatePixel(int column, int t, const std::uint8_t* thisRow,
                                       const std::uint8_t* nextRow) const
{
    PixelPair pair;
    // Positions are frame columns; subtracting the strip's start makes them output columns,
    // possibly outside the strip, which Project then drops.
    const double x0 = m_xTransform[static_cast<std::size_t>(column + t)] - column;
    const double x1 = m_xTransform[static_cast<std::size_t>(column + t + 1)] - column;
    pair.thisGrey[0] = thisRow[t];
    pair.thisGrey[1] = thisRow[t + 1];
    pair.nextGrey[0] = nextRow[t];
    pair.nextGrey[1] = nextRow[t + 1];
    // By default each sample keeps its own grey and goes to the nearest column, so an empty
    // neighbour is not mixed in.
    pair.column[0] = static_cast<int>(x0 + 0.5);
    pair.column[1] = static_cast<int>(x1 + 0.5);
    if (column + t >= m_columns - 2)
    {
        return pair;
    }
    if (thisRow[t] > m_threshold && thisRow[t + 1] > m_threshold)
    {
        // Between two filled samples the targets are the whole columns they enclose: 3.2 and 5.3
        // give 4 and 5, while 3.2 and 4.1 both give 4.
        pair.column[0] = static_cast<int>(x0 + m_rounding);
        pair.column[1] = static_cast<int>(x1);
        pair.thisGrey[0] = FirstMix(thisRow[t], thisRow[t + 1]);
        pair.thisGrey[1] = SecondMix(thisRow[t], thisRow[t + 1]);
    }
    if (nextRow[t] > m_threshold && nextRow[t + 1] > m_threshold)
    {
        // Only the greys change here; the columns are settled by this row, so both rows' values go
        // to the same output column.
        pair.nextGrey[0] = FirstMix(nextRow[t], nextRow[t + 1]);
        pair.nextGrey[1] = SecondMix(nextRow[t], nextRow[t + 1]);
    }
    return pair;
}

void CCameraViewConverter::Project(std::uint8_t* dst, int rowLength, int dstHeight,
                                   std::vector<std::uint8_t>& marker, int target, int v, int u,
                                   int base1, int base2, int level, int window,
                                   bool windowOpen) const
{
    if (target < 0 || target >= rowLength)
    {
        return;
    }
    // The window limits only how far a grey may rise above the level: with level 42 and window 30,
    // grey 71 passes and 72 does not. Darker greys pass.
    if (!windowOpen && !(v - level < window && u - level < window))
    {
        return;
    }
    auto at = [&](int row) -> std::uint8_t&
    { return dst[static_cast<std::ptrdiff_t>(row) * rowLength + target]; };
    const int p1 = base1 + RowOffsetUp(v);
    const int p2 = base2 + RowOffsetDown(u);
    // The two rows are joined only if both greys reach 10 and the second lands less than two rows
    // below the first. Each end is still checked against the bottom, since one may fall outside.
    if (v >= 10 && u >= 10 && p1 >= 0 && p2 >= 0 && p2 - p1 < m_gapLimit)
    {
        if (p1 < dstHeight)
        {
            at(p1) = MergePair(at(p1), FirstMix(v, u));
        }
        if (p2 < dstHeight)
        {
            at(p2) = MergePair(at(p2), SecondMix(v, u));
        }
        // Clearing the marker lets the next break in this column write a single pixel again.
        marker[static_cast<std::size_t>(target)] = 0;
        return;
    }
    // After a break only one single pixel is written per column until a pair succeeds; the marker
    // is set only when that pixel really lands in the output.
    if (marker[static_cast<std::size_t>(target)] == 0 && v > m_threshold)
    {
        // Brighter greys move less far down: with a base shift of 127, ratio 1 and 2 levels per
        // line, grey 254 lands at base1 and grey 100 at base1 + 77.
        const int p = base1 + static_cast<int>(m_baseShift - v * m_rowRatio / m_greyPerLine + 0.5);
        if (p >= 0 && p < dstHeight)
        {
            at(p) = MergeSingle(at(p), v);
            marker[static_cast<std::size_t>(target)] = 1;
        }
    }
}

int CCameraViewConverter::ConvertImage(const std::uint8_t* src, int column, std::uint8_t* dst,
                                       int rowLength, int rows, int dstHeight, int rowOffset,
                                       double window, bool reverse)
{
    // Comparing with m_columns - rowLength avoids the overflow that column + rowLength could
    // cause.
    if (!m_built || !src || !dst || column < 0 || rowLength < 1 || column > m_columns - rowLength)
    {
        return 0;
    }
    // One marker per output column, kept across all rows, so Project can tell whether a break has
    // already been drawn.
    std::vector<std::uint8_t> marker(static_cast<std::size_t>(rowLength), 0);
    const auto windowGrey = static_cast<std::uint8_t>(static_cast<int>(window / m_greyToHeight));
    int level = windowGrey;
    // From 500 upwards the window is open and Project ignores the level, so the histogram pass is
    // spared.
    if (window < 500)
    {
        level = RowThreshold(src + column, rowLength, rows);
    }
    const bool windowOpen = window >= 500;
    auto rowAt = [&](int r) { return src + static_cast<std::ptrdiff_t>(r) * m_columns + column; };
    // InterpolatePixel also reads sample t + 1, so the corrected walk must stop before the strip's
    // end.
    const int columns = m_transformX ? rowLength - 2 : rowLength;
    for (int i = 0; i + 1 < rows; ++i)
    {
        // In reverse the source is read from its last row upwards while the output rows still
        // count from i: with 10 rows, the first pair is 9 and 8.
        const std::uint8_t* thisRow = reverse ? rowAt(rows - 1 - i) : rowAt(i);
        const std::uint8_t* nextRow = reverse ? rowAt(rows - 2 - i) : rowAt(i + 1);
        // rowOffset is the row that maps to the top of dst before the grey shift: with an offset
        // of 100, i = 130 gives base rows 30 and 31.
        const int base1 = i - rowOffset;
        const int base2 = i - rowOffset + 1;
        for (int t = 0; t < columns; ++t)
        {
            if (!m_transformX)
            {
                Project(dst, rowLength, dstHeight, marker, t, thisRow[t], nextRow[t], base1, base2,
                        level, windowGrey, windowOpen);
                continue;
            }
            const PixelPair pair = InterpolatePixel(column, t, thisRow, nextRow);
            Project(dst, rowLength, dstHeight, marker, pair.column[0], pair.thisGrey[0],
                    pair.nextGrey[0], base1, base2, level, windowGrey, windowOpen);
            // When both samples share a column, a second call would merge into the same output
            // pixels again.
            if (pair.column[1] != pair.column[0])
            {
                Project(dst, rowLength, dstHeight, marker, pair.column[1], pair.thisGrey[1],
                        pair.nextGrey[1], base1, base2, level, windowGrey, windowOpen);
            }
        }
    }
    return 1;
}
