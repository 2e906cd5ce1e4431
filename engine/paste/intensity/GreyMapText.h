#pragma once
// The grey map files' text: a grey map of 13 x 13 cell means (header, one
// line per grid row, summary), the grey map file's reading into the contrast
// grids, the grids' smoothing and centring, and the delta file. Pure text in
// and out, so the reader can be tried on any input.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kGreyGridCells = 13;
// Rows and columns a grid holds (of which 13 are used).
inline constexpr int kGreyGridRoom = 15;
inline constexpr std::size_t kGreyMapLineChars = 199;
// The values of a row begin at this character.
inline constexpr std::size_t kGreyMapValuesColumn = 12;

using GreyGrid = std::array<std::array<int, kGreyGridRoom>, kGreyGridRoom>;
using CellMeans = std::array<int, kGreyGridCells * kGreyGridCells>;

// The low and top grids as the grey map file fills them.
struct ContrastGridSet
{
    GreyGrid low{};
    GreyGrid top{};
    int lowRows = 0;
    int topRows = 0;
    // Means of the smoothed grids before the centre was subtracted.
    int lowMean = 0;
    int topMean = 0;
};

// Fills the grids from the grey map file's text ("l" low rows, "t" top rows,
// "z" starting the low grid over); cells a line does not give keep their
// values. Rows beyond the grid's room are skipped with a note.
void ReadGreyMapRows(std::string_view text, ContrastGridSet& grids,
                     std::vector<std::string>& notes);

// The 3 x 3 smoothing of the 13 x 13 cells (interior cells: the eight
// neighbours and twice the cell, divided by 10; border cells unchanged).
void SmoothGreyGrid(GreyGrid& grid);
// Subtracts the centre cell from the 169 cells; returns the mean before.
int CentreGreyGrid(GreyGrid& grid);
// Sample standard deviation of the 169 cells.
int GreyGridSigma(const GreyGrid& grid);

// One grid of the delta file: "zero: mean", "date", then column i of the
// grid on line i, then an empty line.
std::string GreyMapDeltaText(const char* name, const GreyGrid& grid, int mean,
                             const std::string& date, int imageHeight);

// What the summary line of a grey map says of its 169 cell means.
struct GreyGridSummary
{
    int mean = 0;
    int sigma = 0;
    int range = 0;
    int max = 0;
    int bottomLeftMinusTopRight = 0;
    int topLeftMinusBottomRight = 0;
};
GreyGridSummary SummariseCellMeans(const CellMeans& means);
std::string GreyMapSummaryLine(const char* name, const GreyGridSummary& summary);

// The header and the thirteen row lines of one grey map.
struct GreyMapHeading
{
    std::string date;
    double micronsPerPixel = 0;
    int viewWidth = 0;
    int gain = 0;
    int lightMode = -1;
};
std::string GreyMapText(const char* name, const GreyMapHeading& heading, const CellMeans& means,
                        int cellHeight, const std::string& summaryLine);
