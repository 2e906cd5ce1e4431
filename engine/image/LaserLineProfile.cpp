/*
 * Scans an 8-bit image once, gathering a bright-pixel count for each row and grey-weighted sums
 * for each column, then takes the line's rows from the counts and its mean row from the sums. The
 * caller sets pixels, width, height and threshold before Locate. The last row and last column are
 * left out of the scan.
 */
#include "engine/image/LaserLineProfile.h"

#include <vector>

namespace
{

// A row holds the line when more pixels than this are above the threshold.
constexpr int kLineRowCount = 50;

} // namespace

double CLaserLineProfile::Locate()
{
    if (!pixels || width < 2 || height < 2)
    {
        busiestRow = 0;
        return meanRow;
    }
    const int rows = height - 1;
    const int columns = width - 1;
    std::vector<int> rowCount(static_cast<std::size_t>(rows), 0);
    std::vector<double> columnSum(static_cast<std::size_t>(columns), 0.0);
    std::vector<double> columnWeighted(static_cast<std::size_t>(columns), 0.0);
    for (int y = 0; y < rows; ++y)
    {
        const std::uint8_t* row = pixels + static_cast<std::ptrdiff_t>(y) * width;
        for (int x = 0; x < columns; ++x)
        {
            const int v = row[x];
            if (v > threshold)
            {
                ++rowCount[static_cast<std::size_t>(y)];
                columnSum[static_cast<std::size_t>(x)] += v;
                columnWeighted[static_cast<std::size_t>(x)] += static_cast<double>(y) * v;
            }
        }
    }
    // Starting at -1 lets row 0 win even with a count of 0; on a tie the upper row stays.
    int best = -1;
    busiestRow = 0;
    for (int y = 0; y < rows; ++y)
    {
        const int count = rowCount[static_cast<std::size_t>(y)];
        if (count > best)
        {
            best = count;
            busiestRow = y;
        }
    }
    // With no row above kLineRowCount, firstRow and lastRow keep the values they had before the
    // call.
    for (int y = 0; y < rows; ++y)
    {
        if (rowCount[static_cast<std::size_t>(y)] > kLineRowCount)
        {
            firstRow = y;
            break;
        }
    }
    for (int y = rows - 1; y >= 0; --y)
    {
        if (rowCount[static_cast<std::size_t>(y)] > kLineRowCount)
        {
            lastRow = y;
            break;
        }
    }
    double total = 0;
    int used = 0;
    for (int x = 0; x < columns; ++x)
    {
        if (columnSum[static_cast<std::size_t>(x)] > 0)
        {
            // Centroid of one column: grey 100 at row 10 and 200 at row 13 give 3600 / 300 = 12.
            // Columns then count equally in the mean, however bright they are.
            total += columnWeighted[static_cast<std::size_t>(x)] /
                     columnSum[static_cast<std::size_t>(x)];
            ++used;
        }
    }
    if (used > 0)
    {
        meanRow = total / used;
    }
    return meanRow;
}
