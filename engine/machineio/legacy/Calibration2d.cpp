/*
 * Loads a table of X and Y offsets from a text file and interpolates the offset for a stage
 * position from the nodes around it. load_2d_calibration looks for the marker line, reads the
 * header lines and leaves the rest to ReadRows; map_2d_calibration picks the cell and calls Blend
 * once for each axis. Both work on one shared grid. The public functions take its mutex, and
 * ReadRows relies on the lock being held already.
 */
#include "engine/machineio/legacy/Calibration2d.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/registry/RootPaths.h"
#include "platform/paths/Paths.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <vector>

namespace
{

constexpr int kMaximumIntegersPerRow = 512;
constexpr int kLongestLine = 1999;
constexpr int kOffsetLimit = 500;

struct Grid
{
    // The spacings start above zero because the mapping divides by them.
    int spacingX = 10000;
    int spacingY = 10000;
    int originX = 0;
    int originY = 0;
    int active = 0;
    int columns = 0;
    int rows = 0;
    int offsetX[kCalibrationGridSize][kCalibrationGridSize] = {};
    int offsetY[kCalibrationGridSize][kCalibrationGridSize] = {};
    // Holds the name last asked for, even when its file could not be opened; loadedName changes
    // only after a successful open.
    std::string requestedName;
    std::string loadedName;
};

Grid grid;
// The grid is loaded from a bus call while the table's moves of a board run
// map their points through it.
std::mutex gridLock;

std::string FirstWord(const std::string& line)
{
    const std::size_t end = line.find_first_of(" \r\n\t");
    return line.substr(0, end);
}

// Integers of a line: digits with an optional leading minus; anything else
// separates; the line ends at its first control character.
std::vector<int> LineIntegers(const std::string& line, int maximum)
{
    std::vector<int> values;
    std::size_t i = 0;
    while (i < line.size() && static_cast<int>(values.size()) < maximum)
    {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (c < 0x20)
            break;
        // A minus counts only directly before a digit: "5-3" gives 5 and -3, while "- 3" gives 3.
        const bool minus = c == '-' && i + 1 < line.size() &&
                           std::isdigit(static_cast<unsigned char>(line[i + 1]));
        if (!minus && !std::isdigit(c))
        {
            ++i;
            continue;
        }
        std::size_t j = minus ? i + 1 : i;
        long long value = 0;
        while (j < line.size() && std::isdigit(static_cast<unsigned char>(line[j])))
        {
            // Capping after each digit keeps a long run of digits from overflowing. The cap of
            // 2^31 still fits an int when negated; a positive value is lowered to 2^31 - 1 below.
            value = std::min<long long>(value * 10 + (line[j] - '0'), 1LL << 31);
            ++j;
        }
        values.push_back(static_cast<int>(minus ? -value : std::min<long long>(value, 0x7fffffff)));
        i = j;
    }
    return values;
}

bool ReadLine(std::ifstream& file, std::string& line)
{
    if (!std::getline(file, line))
        return false;
    if (line.size() > kLongestLine)
        line.resize(kLongestLine);
    return true;
}

// A drive colon in second place or a leading slash or backslash marks a full path; other names are
// taken from the installation folder.
std::string NativeName(const char* name)
{
    const std::string text(name);
    const bool rooted = text.size() >= 2 && (text[1] == ':' || text[0] == '\\' || text[0] == '/');
    return kyv::paths::ToNative(rooted ? text : MakeRootedPath(text)).string();
}

// Reads the grid rows up to ":END", ":end" or the end of the file. Values
// beyond the tables' 80 rows and 80 columns are left out and logged.
void ReadRows(std::ifstream& file)
{
    std::string line;
    bool cutColumns = false;
    int rowsLeftOut = 0;
    while (ReadLine(file, line))
    {
        const std::string word = FirstWord(line);
        if (word == ":END" || word == ":end")
            break;
        const std::vector<int> values = LineIntegers(line, kMaximumIntegersPerRow);
        // A node takes three integers: the X offset, the Y offset and one that is not used. An
        // incomplete node at the end is dropped, so 8 integers give 2 nodes.
        int columns = static_cast<int>(values.size()) / 3;
        if (grid.rows >= kCalibrationGridSize)
        {
            // Reading goes on past the full table only to count the surplus rows for the log.
            ++rowsLeftOut;
            continue;
        }
        if (columns > kCalibrationGridSize)
        {
            cutColumns = true;
            columns = kCalibrationGridSize;
        }
        for (int c = 0; c < columns; ++c)
        {
            grid.offsetX[grid.rows][c] = values[3 * c];
            grid.offsetY[grid.rows][c] = values[3 * c + 1];
        }
        ++grid.rows;
        // The last row read sets the column count for the whole grid, so the mapping relies on
        // rows of equal length.
        grid.columns = columns;
    }
    if (cutColumns)
        log_printf("2dcal: rows longer than %d nodes: the nodes beyond are left out",
                   kCalibrationGridSize);
    if (rowsLeftOut > 0)
        log_printf("2dcal: %d rows beyond row %d are left out", rowsLeftOut, kCalibrationGridSize);
}

// The bilinear blend of one offset table at (row r, column c) .. (r2, c2).
long double Blend(const int (&table)[kCalibrationGridSize][kCalibrationGridSize], int r, int r2,
                  int c, int c2, long double fx, long double fy)
{
    const long double a = table[r][c];
    const long double b = table[r][c2];
    const long double cc = table[r2][c];
    const long double d = table[r2][c2];
    // Blends along the columns with fx and then from row r toward row r2 with fy. Corners a = 0, b
    // = 10, cc = 20 and d = 30 with both fractions 0.5 give 5 + 0.5 * 20 = 15.
    return a + (b - a) * fx + fy * ((cc - a) + (d + a - cc - b) * fx);
}

} // namespace

int load_2d_calibration(const char* fileName)
{
    // Held for the whole load, so no mapping sees a half-read grid.
    const std::lock_guard held(gridLock);
    grid.requestedName = fileName != nullptr ? fileName : "";
    if (fileName == nullptr)
        return 0;
    // A file that cannot be opened becomes the current name but leaves the
    // grid in use as it was.
    std::ifstream file(NativeName(fileName));
    if (!file)
        return 0;
    // From here the former grid is given up. A file without the marker leaves the grid off with no
    // rows, while spacing and origin keep their values until a header line replaces them.
    grid.active = 0;
    grid.loadedName = fileName;
    grid.rows = 0;
    grid.columns = 0;

    std::string line;
    bool marker = false;
    while (!marker && ReadLine(file, line))
    {
        const std::string word = FirstWord(line);
        marker = word == ":MULTI" || word == ":multi";
    }
    if (marker)
    {
        // Two lines after the marker are skipped; spacing, origin and the active value follow, one
        // line each. A header line that does not parse leaves its setting alone.
        ReadLine(file, line);
        ReadLine(file, line);
        int a = 0;
        int b = 0;
        if (ReadLine(file, line) && std::sscanf(line.c_str(), "%d %d", &a, &b) == 2)
        {
            grid.spacingX = a;
            grid.spacingY = b;
        }
        if (ReadLine(file, line) && std::sscanf(line.c_str(), "%d %d", &a, &b) == 2)
        {
            grid.originX = a;
            grid.originY = b;
        }
        if (ReadLine(file, line) && std::sscanf(line.c_str(), "%d", &a) == 1)
            grid.active = a;
        ReadRows(file);
        // The mapping divides by both spacings, so an active grid with a zero or negative one must
        // not stay on.
        if (grid.active != 0 && (grid.spacingX <= 0 || grid.spacingY <= 0))
        {
            log_printf("2dcal: grid spacing %d %d is not usable: the grid stays off", grid.spacingX,
                       grid.spacingY);
            grid.active = 0;
        }
    }
    ConsolePrintf(
        "\n2D calibration file: Loaded %s: X= %2d Y= %2d [ %6d %6d ] [ %6d %6d ] row= %d\n",
        fileName, grid.columns, grid.rows, grid.spacingX, grid.spacingY, grid.originX, grid.originY,
        grid.active);
    log_printf("2dcal: Loaded %s: X= %2d Y= %2d [ %6d %6d ] [ %6d %6d ] row= %d", fileName,
               grid.columns, grid.rows, grid.spacingX, grid.spacingY, grid.originX, grid.originY,
               grid.active);
    return grid.columns;
}

// A grid with no node gives no offsets.
int map_2d_calibration(int x, int y, int* dx, int* dy)
{
    const std::lock_guard held(gridLock);
    int offsetX = 0;
    int offsetY = 0;
    int result = -1;
    if (grid.active != 0 && grid.rows > 0 && grid.columns > 0)
    {
        // With origin 0 and spacing 10000, x = 23000 falls in column 2 at fraction 0.3, between
        // the nodes of columns 2 and 3.
        int c = (x - grid.originX) / grid.spacingX;
        const int rx = (x - grid.originX) % grid.spacingX;
        const int t = y < 0 ? y + grid.originY : y - grid.originY;
        int r = t / grid.spacingY;
        const int ry = t % grid.spacingY;
        const long double fx = static_cast<long double>(rx) / grid.spacingX;
        const long double fy = 1.0L - static_cast<long double>(ry) / grid.spacingY;
        if (r < 0)
            r = -r;
        int c2 = c + 1;
        int r2 = r - 1;
        if (c < 0)
            c = c2 = 0;
        // Clamping keeps the indices inside the loaded nodes. With 5 columns, c = 6 and c2 = 7
        // both become 4, so beyond the last column the offset no longer changes along X.
        c = std::min(c, grid.columns - 1);
        c2 = std::min(c2, grid.columns - 1);
        r2 = std::max(r2, 0);
        r = std::min(r, grid.rows - 1);
        r2 = std::min(r2, grid.rows - 1);
        offsetX = static_cast<int>(Blend(grid.offsetX, r, r2, c, c2, fx, fy));
        // The Y offset is handed out with the opposite sign to the one in the table; the X offset
        // keeps its sign.
        offsetY = -static_cast<int>(Blend(grid.offsetY, r, r2, c, c2, fx, fy));
        log_printf("2dcal mapped %7d %7d by %4d %4d at %3d %3d %5.2f %5.2f", x, y, offsetX, offsetY,
                   c, r, static_cast<double>(fx), static_cast<double>(fy));
        // Each axis is judged by itself: 501 becomes 0 while 500 is kept. The log line above shows
        // the values before this limit.
        if (std::abs(offsetX) > kOffsetLimit)
            offsetX = 0;
        if (std::abs(offsetY) > kOffsetLimit)
            offsetY = 0;
        result = c;
    }
    // Either pointer may be null when the caller wants only one offset or just the column.
    if (dx != nullptr)
        *dx = offsetX;
    if (dy != nullptr)
        *dy = offsetY;
    return result;
}

int xy_2d_cal_active()
{
    const std::lock_guard held(gridLock);
    return grid.active > 0 ? 1 : 0;
}

std::string xy_2d_cal_file_name()
{
    const std::lock_guard held(gridLock);
    return grid.requestedName;
}

void calibration_2d_reset()
{
    const std::lock_guard held(gridLock);
    grid = Grid{};
}
