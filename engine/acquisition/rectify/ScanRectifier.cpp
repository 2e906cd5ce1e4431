/*
 * Moves each pixel of a scan to the row, and optionally the column, that its grey level calls for,
 * using tables built beforehand. Update checks the figures and builds the tables; until it
 * succeeds, block conversion is refused. ConvertBlock walks pairs of neighbouring rows, ConvertRow
 * looks up target columns and greys for both, and WritePixel merges them into the output. The
 * running mean is member state carried from column to column, so one object converts one row at a
 * time. The position functions apply the same shift to single points, forwards and backwards.
 */
#include "engine/acquisition/rectify/ScanRectifier.h"

#include "engine/acquisition/UnitLog.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace
{

constexpr const char* kStem = "ScanRectifier";
constexpr int kGreys = 256;

int Round(double value)
{
    // The cast cuts towards zero, so this rounds to nearest for values from 0 up: 2.5 gives 3.
    return static_cast<int>(value + 0.5);
}

} // namespace

// The target column and grey of one pixel of a row.
struct ScanRectifier::Target
{
    // Entry 0 belongs to the pixel looked up and entry 1 to its right neighbour; WritePixel picks
    // one through its which argument.
    int column[2] = {0, 0};
    int grey[2] = {0, 0};
};

ScanRectifier::ScanRectifier() : RowOffsets(kMaxRows) {}

bool ScanRectifier::Update(const RectifierSettings& settings)
{
    if (Built && settings.greysPerPixel == GreysPerPixel && settings.lineRatio == LineRatio &&
        settings.columnCount == ColumnCount)
        return true;
    // The comparisons are written negated so that a NaN is refused too. Nothing is stored before
    // they pass; a failure just clears Built, and the next usable Update builds the tables again.
    if (!(settings.greysPerPixel > 0) || !(settings.greyToHeight > 0) ||
        !(settings.lineRatio > 0) || settings.columnCount < 3 || settings.columnCount > kMaxColumns)
    {
        UnitLogError(kStem, "Unusable figures for the rectification tables (grey levels per "
                            "pixel " +
                                std::to_string(settings.greysPerPixel) + ", grey to height " +
                                std::to_string(settings.greyToHeight) + ", line ratio " +
                                std::to_string(settings.lineRatio) + ", width " +
                                std::to_string(settings.columnCount) + ")");
        Built = false;
        return false;
    }
    GreysPerPixel = settings.greysPerPixel;
    GreyToHeight = settings.greyToHeight;
    MicronsPerPixelX = settings.micronsPerPixelX;
    WindowStart = settings.windowStart;
    // At 4 grey levels per pixel this is 256 / 4 - 1 = 63.
    MaxLevel = static_cast<int>(256.0 / GreysPerPixel - 1.0);
    PairGap = 2.0;
    // A height difference of 5 expressed in grey levels: 2 levels when one level is 2.5 high.
    NearLimit = 5.0 / GreyToHeight;
    JumpLimit = 2.0 * GreysPerPixel;
    LineRatio = settings.lineRatio;
    // Added before a cast to int it rounds up: 12.3 becomes 13, while 12.0 stays 12.
    CeilBias = 0.9999;
    MeanLimit = 255;
    NoData = kNoData;
    // With MaxLevel 63 and a line ratio of 0.5 this is 31.5 rows, and ShiftPerGrey is 0.5 / 4 =
    // 0.125. Grey 0 then moves down by 31.5 rows and grey 252 by none.
    MaxShift = MaxLevel * LineRatio;
    ShiftPerGrey = LineRatio / GreysPerPixel;
    ColumnCount = settings.columnCount;
    TransformX = settings.transformX;
    XTransformFile = settings.xTransformFile;
    BuildTables();
    Built = true;
    return true;
}

// Reads the members that Update has just set, so they must be assigned first.
void ScanRectifier::BuildTables()
{
    kyv::image::HeightShiftTables::Figures figures;
    figures.shiftPerGrey = ShiftPerGrey;
    figures.maxShift = MaxShift;
    figures.nearLimit = NearLimit;
    figures.jumpLimit = JumpLimit;
    figures.empty = NoData;
    figures.ceilBias = CeilBias;
    Shifts.Build(figures);
    for (int i = 0; i < kMaxRows; ++i)
        RowOffsets[static_cast<std::size_t>(i)] = i * ColumnCount;
    // Cleared first, so that a table for another width does not outlive a rebuild.
    XTransform.clear();
    if (!TransformX)
        return;
    if (!ReadXTransform())
        ComputeXTransform();
}

// Fills the table from whitespace-separated numbers and gives up at the first one that is
// malformed, negative or not below the column count. The caller computes the table instead when
// this returns false. Numbers beyond the wanted amount are not read.
bool ScanRectifier::ReadXTransform()
{
    std::ifstream file(XTransformFile);
    if (XTransformFile.empty() || !file)
        return false;
    const std::size_t wanted = static_cast<std::size_t>(ColumnCount) * kGreys;
    std::vector<double> table(wanted);
    std::size_t read = 0;
    std::string token;
    while (read < wanted && file >> token)
    {
        char* end = nullptr;
        const double value = std::strtod(token.c_str(), &end);
        // The end pointer must reach the end of the token, so text such as 12x is refused, not
        // read as 12.
        if (end == token.c_str() || *end != '\0' || !(value >= 0) || value >= ColumnCount)
            break;
        // Number j of group k is the column of a pixel of column j, grey k.
        const std::size_t k = read / static_cast<std::size_t>(ColumnCount);
        const std::size_t j = read % static_cast<std::size_t>(ColumnCount);
        // The file runs through all columns for one grey, the table through all greys for one
        // column. With 1000 columns, number 2005 is grey 2, column 5 and goes to 5 * 256 + 2 =
        // 1282.
        table[j * kGreys + k] = value;
        ++read;
    }
    if (read < wanted)
        return false;
    // Handed over only when complete, so a short file leaves XTransform empty.
    XTransform = std::move(table);
    return true;
}

// Shifts each column towards the middle, more so the higher the grey and the farther out the
// column. With 1000 columns, 7 microns per pixel and a grey to height of 20, z is 120000; column 0
// at grey 100 moves by 499 * 2000 / 118000, about 8.46.
void ScanRectifier::ComputeXTransform()
{
    XTransform.assign(static_cast<std::size_t>(ColumnCount) * kGreys, 0.0);
    const int h = ColumnCount / 2;
    const double y = GreyToHeight;
    // Without an X scale the correction vanishes (its limit for a small pixel).
    double z = 60000.0;
    // With no scale z stays at 60000, the value that the formula below approaches as the pixel
    // size goes to 0.
    if (MicronsPerPixelX > 0)
    {
        const double p = 7.0 / MicronsPerPixelX;
        z = (p + 1.0) * 60000.0 / p;
    }
    for (int l = 0; l < ColumnCount; ++l)
    {
        // Measured from the two middle columns, which both get 0 at an even width: columns 499 and
        // 500 of 1000 stay where they are.
        const double k0 = l < h ? h - l - 1 : l - h;
        for (int k = 0; k < kGreys; ++k)
        {
            const double below = z - k * y;
            // A height that reaches z would divide by zero or flip the sign, so such greys get no
            // shift.
            const double n = below > 0 ? k0 * k * y / below : 0.0;
            XTransform[static_cast<std::size_t>(l) * kGreys + static_cast<std::size_t>(k)] =
                l < h ? l + n : l - n;
        }
    }
}

double ScanRectifier::XTransformAt(int column, int grey) const
{
    if (!TransformX || XTransform.empty() || column < 0 || column >= ColumnCount)
        return column;
    return XTransform[static_cast<std::size_t>(column) * kGreys +
                      static_cast<std::size_t>(grey & 0xFF)];
}

// Reads row[i + 1], so i may go up to ColumnCount - 2 and no further.
ScanRectifier::Target ScanRectifier::LookUp(const std::uint8_t* row, int i) const
{
    Target t;
    const int g0 = row[i];
    const int g1 = row[i + 1];
    if (!TransformX)
    {
        t.column[0] = i;
        t.column[1] = i + 1;
        t.grey[0] = g0;
        t.grey[1] = g1;
        return t;
    }
    const double x0 =
        XTransform[static_cast<std::size_t>(i) * kGreys + static_cast<std::size_t>(g0)];
    if (i >= ColumnCount - 2)
    {
        // At the right edge both entries are made equal, which tells ConvertRow to write the pixel
        // once.
        t.column[0] = t.column[1] = Round(x0);
        t.grey[0] = t.grey[1] = g0;
        return t;
    }
    const double x1 =
        XTransform[static_cast<std::size_t>(i + 1) * kGreys + static_cast<std::size_t>(g1)];
    if (g0 > NoData && g1 > NoData)
    {
        // Rounding the left position up and the right one down keeps both targets between the two
        // pixels where they are far enough apart: 10.3 and 12.2 give columns 11 and 12. The greys
        // are blended from the pair to match.
        t.column[0] = static_cast<int>(x0 + CeilBias);
        t.column[1] = static_cast<int>(x1);
        t.grey[0] = Shifts.pairMixA[kyv::image::HeightShiftTables::Index(g0, g1)];
        t.grey[1] = Shifts.pairMixB[kyv::image::HeightShiftTables::Index(g0, g1)];
        return t;
    }
    // At least one of the two is empty, so the greys are not mixed; blending would carry the empty
    // value into a real height.
    t.column[0] = Round(x0);
    t.column[1] = Round(x1);
    t.grey[0] = g0;
    t.grey[1] = g1;
    return t;
}

// Mean of the non-empty greys in a window one eighth of the row wide that starts at column i. The
// sum is carried between calls, so a row must begin with i = 0 and go on one column at a time.
int ScanRectifier::SlidingMean(const std::uint8_t* row, int i)
{
    const int w = ColumnCount / 8;
    if (i == 0)
    {
        RunningSum = 0;
        RunningCount = 0;
        for (int c = 0; c < w; ++c)
            if (row[c] > NoData)
            {
                RunningSum += row[c];
                ++RunningCount;
            }
    }
    else if (i + w - 1 < ColumnCount)
    {
        if (row[i - 1] > NoData)
        {
            RunningSum -= row[i - 1];
            --RunningCount;
        }
        if (row[i + w - 1] > NoData)
        {
            RunningSum += row[i + w - 1];
            ++RunningCount;
        }
    }
    // A window without data keeps the last mean; at the row's start, where there is none for this
    // row, the last pixel stands in.
    if (RunningCount >= 1)
        PreviousMean = RunningSum / RunningCount;
    else if (i == 0)
        PreviousMean = row[ColumnCount - 1];
    return PreviousMean;
}

// Writes target a, from the first row of the pair, at its shifted row below baseA. When target b
// lands in the same column close by, both are written together, so that neighbouring rows join up.
void ScanRectifier::WritePixel(const Target& a, const Target& b, int which, int mean, int baseA,
                               std::uint8_t* out, int outRows)
{
    const int w = ColumnCount;
    const int colA = a.column[which];
    const int colB = b.column[which];
    const int gA = a.grey[which];
    const int gB = b.grey[which];
    // Does no range check of its own; row and column must be tested before each use.
    auto at = [&](int y, int column) -> std::uint8_t&
    { return out[static_cast<std::size_t>(RowOffsets[static_cast<std::size_t>(y)]) + column]; };
    if (colA >= 0 && colA < w - 1 && colB >= 0 && colB < w - 1 && gA - mean < MeanLimit &&
        gB - mean < MeanLimit && colA == colB && gA > NoData)
    {
        const int ya = Shifts.rowShiftCeil[static_cast<std::size_t>(gA)] + baseA;
        const int yb = Shifts.rowShiftFloor[static_cast<std::size_t>(gB)] + baseA + 1;
        // The gap may also be negative, when the second row's pixel lands above the first one's.
        // Rows below the output are skipped one by one further down.
        if (gB > NoData && yb - ya < PairGap && ya >= 0 && yb >= 0)
        {
            if (ya < outRows)
                at(ya, colA) = Shifts.mergeNear[kyv::image::HeightShiftTables::Index(
                    at(ya, colA), Shifts.pairMixA[kyv::image::HeightShiftTables::Index(gA, gB)])];
            if (yb < outRows)
                at(yb, colB) = Shifts.mergeNear[kyv::image::HeightShiftTables::Index(
                    at(yb, colB), Shifts.pairMixB[kyv::image::HeightShiftTables::Index(gA, gB)])];
            return;
        }
    }
    if (gA <= NoData || colA < 0 || colA >= w)
        return;
    // With a MaxShift of 31.5 and 0.125 per grey, grey 100 moves by 31.5 - 12.5 = 19 rows, so base
    // row 200 writes to row 219. Higher greys land higher up.
    const int y = static_cast<int>(MaxShift - gA * ShiftPerGrey + 0.5) + baseA;
    if (y >= 0 && y < outRows)
        at(y, colA) = Shifts.mergeAverage[kyv::image::HeightShiftTables::Index(at(y, colA), gA)];
}

void ScanRectifier::ConvertRow(const std::uint8_t* rowA, const std::uint8_t* rowB, int baseA,
                               std::uint8_t* out, int outRows)
{
    for (int i = 0; i <= ColumnCount - 2; ++i)
    {
        const Target a = LookUp(rowA, i);
        const Target b = LookUp(rowB, i);
        // Called for every column, even where nothing gets written, because the running sum
        // depends on the unbroken sequence.
        const int mean = SlidingMean(rowA, i);
        WritePixel(a, b, 0, mean, baseA, out, outRows);
        // Without the X transform entry 1 is merely the next column, which gets its own turn.
        // Equal columns are skipped, as a second write would merge the pixel with itself.
        if (TransformX && a.column[1] != a.column[0])
            WritePixel(a, b, 1, mean, baseA, out, outRows);
    }
    // The loop stops one short of the last column, which is copied here without a shift.
    if (baseA >= 0 && baseA < outRows)
        out[static_cast<std::size_t>(RowOffsets[static_cast<std::size_t>(baseA)]) + ColumnCount -
            1] = rowA[ColumnCount - 1];
}

// The linesDone argument is the index of the block's first row. Blocks of a scan are expected from
// row 0 on, since the block at 0 clears the output for those that follow.
bool ScanRectifier::ConvertBlock(const ScanImage& raw, ScanImage& output, int linesDone,
                                 int blockLines, int totalLines, bool reverse)
{
    if (!Built)
        return false;
    if (!raw.buffer || !output.buffer || raw.width != ColumnCount || output.width != ColumnCount ||
        totalLines < 0 || totalLines > kMaxRows || raw.lines < totalLines || output.lines < 1 ||
        output.lines > kMaxRows || linesDone < 0 || linesDone > totalLines || blockLines < 1 ||
        blockLines > kMaxRows)
    {
        UnitLogError(kStem, "Block refused: scan " + std::to_string(raw.width) + " x " +
                                std::to_string(raw.lines) + ", output " +
                                std::to_string(output.width) + " x " +
                                std::to_string(output.lines) + ", lines " +
                                std::to_string(linesDone) + " of " + std::to_string(totalLines));
        return false;
    }
    const std::size_t w = static_cast<std::size_t>(ColumnCount);
    if (linesDone == 0)
    {
        // Rounded up to whole blocks: 2500 lines in blocks of 1000 clear 3000 rows, or fewer if
        // the output is shorter.
        const long long blocks = (static_cast<long long>(totalLines) + blockLines - 1) / blockLines;
        const long long rows = std::min<long long>(blocks * blockLines, output.lines);
        std::memset(output.buffer, NoData, static_cast<std::size_t>(rows) * w);
    }
    // Rows are converted in pairs, so a later block starts one row back to cover the pair across
    // the border. In blocks of 1000 the first ends with rows 998 and 999, and the second begins
    // with 999 and 1000.
    const int start = linesDone == 0 ? 0 : linesDone - 1;
    const int end = std::min(linesDone - 1 + blockLines, totalLines - 1);
    // A single row has no partner; that counts as success with nothing written.
    if (start >= end)
        return true;
    auto row = [&](int r) { return raw.buffer + static_cast<std::size_t>(r) * w; };
    if (!reverse)
    {
        for (int r = start; r < end; ++r)
            ConvertRow(row(r), row(r + 1), r, output.buffer, output.lines);
        return true;
    }
    // A swath against the board's Y: the scan is converted as its mirror,
    // row x landing near totalLines - 1 - x, from the block's last row back.
    for (int r = end - 1; r >= start; --r)
        ConvertRow(row(r + 1), row(r), totalLines - 2 - r, output.buffer, output.lines);
    return true;
}

// Uses the same shift as WritePixel but keeps the fraction, so RawPosition can undo it without a
// rounding error of up to half a row.
ScanPosition ScanRectifier::RectifiedPosition(ScanPosition raw, int grey) const
{
    const int g = grey & 0xFF;
    const double x = TransformX ? InterpolatedX(raw.column, g) : raw.column;
    return {raw.row + MaxShift - g * ShiftPerGrey, x};
}

// Takes the row shift off again, then searches for the column pair whose transformed positions
// enclose the wanted one. The first match from the left wins; a column outside all of them gives
// no position.
std::optional<ScanPosition> ScanRectifier::RawPosition(ScanPosition rectified, int grey) const
{
    if (!Built)
        return std::nullopt;
    const int g = grey & 0xFF;
    const double row = rectified.row - (MaxShift - g * ShiftPerGrey);
    if (!TransformX)
        return ScanPosition{row, rectified.column};
    for (int j = 0; j + 1 < ColumnCount; ++j)
    {
        const double x0 = XTransformAt(j, g);
        const double x1 = XTransformAt(j + 1, g);
        // Sorted because the transform may place the right neighbour to the left of its partner.
        const double lo = std::min(x0, x1);
        const double hi = std::max(x0, x1);
        if (rectified.column < lo || rectified.column > hi)
            continue;
        // If column 9 maps to 10.2 and column 10 to 11.0, position 10.6 gives f = 0.5 and so raw
        // column 9.5. Equal ends would divide by zero and take f = 0.
        const double f = hi > lo ? (rectified.column - x0) / (x1 - x0) : 0.0;
        return ScanPosition{row, j + f};
    }
    return std::nullopt;
}

double ScanRectifier::InterpolatedX(double column, int grey) const
{
    const int j = static_cast<int>(std::floor(column));
    // Beyond the first or last column there is no neighbour to blend with, so the edge column's
    // value is used without extrapolating.
    if (j < 0 || j + 1 >= ColumnCount)
        return XTransformAt(std::clamp(j, 0, ColumnCount - 1), grey);
    // Column 5.25 takes three quarters of column 5's value and one quarter of column 6's.
    const double f = column - j;
    return XTransformAt(j, grey) * (1 - f) + XTransformAt(j + 1, grey) * f;
}
