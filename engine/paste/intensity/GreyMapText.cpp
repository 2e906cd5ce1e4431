/*
 * Turns cell means into the text of a grey map and turns such text back into grids that can be
 * smoothed, centred and written as a delta. The row lines made by GreyMapText and the fixed column
 * where ReadGreyMapRows looks for values form one format, so the two must change together. Grids
 * have room for 15 x 15 cells, but the arithmetic covers the first 13 x 13. Sums are taken in 64
 * bits or in double and narrowed at the end.
 */
#include "engine/paste/intensity/GreyMapText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace
{

// The first snprintf only measures and the second writes. The extra character is room for the
// terminator and is cut off again; a formatting error, reported as a negative size, gives an empty
// text.
std::string Format(const char* format, auto... values)
{
    const int size = std::snprintf(nullptr, 0, format, values...);
    std::string text(static_cast<std::size_t>(std::max(size, 0)) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, values...);
    text.resize(text.size() - 1);
    return text;
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Up to 15 signed integers as "%d %d ..." reads them: reading stops at the
// first text that is no number or a number beyond an int.
void ReadRowValues(std::string_view text, std::array<int, kGreyGridRoom>& row)
{
    std::size_t at = 0;
    for (int i = 0; i < kGreyGridRoom; ++i)
    {
        while (at < text.size() && IsSpace(text[at]))
            ++at;
        std::size_t start = at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            ++at;
        const char* first = text.data() + at;
        const char* last = text.data() + text.size();
        // The wider type lets the digits be read without their sign: -2147483648 arrives as
        // 2147483648, which fits an int only once it is negated.
        long long value = 0;
        const auto [end, error] = std::from_chars(first, last, value);
        if (error != std::errc() || end == first)
            return;
        // The index is valid here: at the end of the text from_chars finds no digits and the
        // function has already returned.
        if (text[start] == '-')
            value = -value;
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
            return;
        row[static_cast<std::size_t>(i)] = static_cast<int>(value);
        at = static_cast<std::size_t>(end - text.data());
    }
}

int Truncate(double value)
{
    // Casting a double that an int cannot hold is undefined, so such values go to the nearest
    // limit. The comparisons are negated so that a NaN is caught too; it gives the lowest int.
    if (!(value > std::numeric_limits<int>::min()) || !(value < std::numeric_limits<int>::max()))
        return value > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

template <class Cells> int SampleSigma(const Cells& cells)
{
    double sum = 0;
    double squares = 0;
    for (int value : cells)
    {
        sum += value;
        squares += static_cast<double>(value) * value;
    }
    const double n = static_cast<double>(cells.size());
    // Needs at least two values because of the division by n - 1. For 2 and 4 the sum is 6 and the
    // squares 20, so the variance is 20 - 18 = 2 and the result 1. Rounding can push the variance
    // of equal values just below zero, hence the maximum before the root.
    const double variance = (squares - sum * sum / n) / (n - 1);
    return Truncate(std::sqrt(std::max(0.0, variance)));
}

// Leaves out the spare rows and columns, which would otherwise count as cells in the deviation.
std::vector<int> Cells(const GreyGrid& grid)
{
    std::vector<int> cells;
    for (int r = 0; r < kGreyGridCells; ++r)
        for (int k = 0; k < kGreyGridCells; ++k)
            cells.push_back(grid[r][k]);
    return cells;
}

} // namespace

void ReadGreyMapRows(std::string_view text, ContrastGridSet& grids, std::vector<std::string>& notes)
{
    std::size_t at = 0;
    while (at < text.size())
    {
        const std::size_t lineEnd = text.find('\n', at);
        const std::size_t end = lineEnd == std::string_view::npos ? text.size() : lineEnd + 1;
        // A line of more than 199 characters, its line break included, is taken in pieces, and
        // each further piece is judged by its own first character as if it were a line.
        const std::size_t pieceEnd = std::min(end, at + kGreyMapLineChars);
        const std::string_view line = text.substr(at, pieceEnd - at);
        at = pieceEnd;
        if (line.empty())
            continue;
        GreyGrid* grid = nullptr;
        int* rows = nullptr;
        switch (line.front())
        {
        case 'l':
            grid = &grids.low;
            rows = &grids.lowRows;
            break;
        case 't':
            grid = &grids.top;
            rows = &grids.topRows;
            break;
        // Both counts start over, the top one as well, and this line itself then becomes the first
        // low row.
        case 'z':
            grids.topRows = 0;
            grids.lowRows = 0;
            grid = &grids.low;
            rows = &grids.lowRows;
            break;
        default:
            continue;
        }
        if (*rows >= kGreyGridRoom)
        {
            notes.push_back(Format("more than %d %s rows: row skipped", kGreyGridRoom,
                                   grid == &grids.low ? "low" : "top"));
            continue;
        }
        // A line with no number at this column still uses up a row. A summary line named "low"
        // reads "ary: Mean=" from here, so it is counted but changes no cell.
        if (line.size() > kGreyMapValuesColumn)
            ReadRowValues(line.substr(kGreyMapValuesColumn), (*grid)[*rows]);
        ++*rows;
    }
}

void SmoothGreyGrid(GreyGrid& grid)
{
    // The neighbours come from this copy, because the grid is overwritten while the loop runs. A
    // cell of 110 among eight cells of 100 becomes (220 + 800) / 10 = 102.
    const GreyGrid in = grid;
    for (int r = 1; r < kGreyGridCells - 1; ++r)
        for (int k = 1; k < kGreyGridCells - 1; ++k)
        {
            std::int64_t sum = static_cast<std::int64_t>(in[r][k]) * 2;
            for (int dr = -1; dr <= 1; ++dr)
                for (int dk = -1; dk <= 1; ++dk)
                    if (dr != 0 || dk != 0)
                        sum += in[r + dr][k + dk];
            grid[r][k] = static_cast<int>(sum / 10);
        }
}

int CentreGreyGrid(GreyGrid& grid)
{
    // Read before the loop, which turns this very cell into 0 halfway through. With a centre of
    // 120 a cell of 95 becomes -25.
    const int centre = grid[6][6];
    std::int64_t sum = 0;
    for (int r = 0; r < kGreyGridCells; ++r)
        for (int k = 0; k < kGreyGridCells; ++k)
        {
            sum += grid[r][k];
            grid[r][k] = static_cast<int>(std::clamp<std::int64_t>(
                static_cast<std::int64_t>(grid[r][k]) - centre, std::numeric_limits<int>::min(),
                std::numeric_limits<int>::max()));
        }
    return static_cast<int>(sum / (kGreyGridCells * kGreyGridCells));
}

int GreyGridSigma(const GreyGrid& grid)
{
    return SampleSigma(Cells(grid));
}

std::string GreyMapDeltaText(const char* name, const GreyGrid& grid, int mean,
                             const std::string& date, int imageHeight)
{
    std::string text = Format("zero: mean = %3d\ndate: %s\n", mean, date.c_str());
    for (int i = 0; i < kGreyGridCells; ++i)
    {
        text += Format("%s %3d: ", name, i * imageHeight / kGreyGridCells);
        for (int r = 0; r < kGreyGridCells; ++r)
            text += Format("%3d ", grid[r][i]);
        text += "\n";
    }
    return text + "\n";
}

GreyGridSummary SummariseCellMeans(const CellMeans& means)
{
    GreyGridSummary summary;
    std::int64_t sum = 0;
    for (int value : means)
        sum += value;
    summary.mean = static_cast<int>(sum / static_cast<std::int64_t>(means.size()));
    summary.sigma = SampleSigma(means);
    const auto [low, high] = std::minmax_element(means.begin(), means.end());
    summary.range = *high - *low;
    summary.max = *high;
    auto block = [&](int row, int column)
    {
        int total = 0;
        for (int r = row; r < row + 2; ++r)
            for (int k = column; k < column + 2; ++k)
                total += means[static_cast<std::size_t>(r * kGreyGridCells + k)];
        return total;
    };
    const int last = kGreyGridCells - 2;
    // Each block is a sum of four corner cells, so the division by 4 gives the difference of their
    // means: cells of 100 at bottom left and 90 at top right give (400 - 360) / 4 = 10. The last
    // rows of the grid count as the bottom.
    summary.bottomLeftMinusTopRight = (block(last, 0) - block(0, last)) / 4;
    summary.topLeftMinusBottomRight = (block(0, 0) - block(last, last)) / 4;
    return summary;
}

std::string GreyMapSummaryLine(const char* name, const GreyGridSummary& s)
{
    return Format("%-7s Summary: Mean= %3d  Sigma= %2d  Range= %3d Max=%3d Bl-Tr= %3d "
                  "Tl-Br= %3d Gl\n",
                  name, s.mean, s.sigma, s.range, s.max, s.bottomLeftMinusTopRight,
                  s.topLeftMinusBottomRight);
}

std::string GreyMapText(const char* name, const GreyMapHeading& heading, const CellMeans& means,
                        int cellHeight, const std::string& summaryLine)
{
    std::string text = Format("!\n! Grey map 2d Intensities at %s\n! X Pixel = %5.2f microns, "
                              "XSize= %5d, [%d] lm=%d\n!\n",
                              heading.date.c_str(), heading.micronsPerPixel, heading.viewWidth,
                              heading.gain, heading.lightMode);
    for (int r = 0; r < kGreyGridCells; ++r)
    {
        // The label is the middle of the cell row: 18, 54 and so on for a height of 36. A name of
        // up to 7 characters and a label of up to 3 digits put the colon at index 11, just before
        // the column where the reader starts.
        text += Format("%-7s %3d:  ", name, cellHeight / 2 + r * cellHeight);
        for (int k = 0; k < kGreyGridCells; ++k)
            text += Format("%3d ", means[static_cast<std::size_t>(r * kGreyGridCells + k)]);
        text += "\n";
    }
    return text + "!\n" + summaryLine;
}
