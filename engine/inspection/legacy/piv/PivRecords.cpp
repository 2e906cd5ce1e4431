/*
 * Finds dx, dy and presence values for a component type at a place and angle from a table of
 * grids. A lookup turns the name and angle into two keys, picks a record by the exact key, by
 * paste area or by the coarse key, and interpolates in its grid. The table, the mode and the
 * logged comparisons are shared under one lock. Smoothing and centring act on the caller's
 * records, so their result counts in lookups only once it is handed to set_piv_table.
 */
#include "engine/inspection/legacy/piv/PivRecords.h"

#include "engine/frame/log/Console.h"
#include "engine/inspection/legacy/board/ScanLog.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <utility>

namespace
{

std::mutex thePivLock;
PivTable thePivTable;
int thePivMode = 0;
// The paste comparisons already logged since the records were loaded.
std::set<std::pair<std::string, std::string>> theLoggedPasteComparisons;

// Half turns count as equal and the angle is cut to steps of ten: 270 gives 9 like 90, and 95
// gives 9 too.
int AngleTenths(int angle)
{
    return (angle % 180) / 10;
}

int Cell(const std::array<int, kPivGridCells>& grid, int i, int j)
{
    return grid[static_cast<std::size_t>(i * kPivGridSide + j)];
}

// The first index below the last whose position is not below v.
int FirstNotBelow(const std::array<int, kPivGridSide>& positions, int count, int v)
{
    // Positions must rise. With 100, 200 and 300, v = 200 gives 1 and v = 350 gives 2, the last
    // index, so the caller still has to test whether the place lies beyond it.
    int k = 0;
    while (k < count - 1 && positions[static_cast<std::size_t>(k)] < v)
        ++k;
    return k;
}

int Interpolated(const std::array<int, kPivGridCells>& grid, int i, int j, double u, double v)
{
    // u is the share along the rows and v along the columns, and i and j must be at least 1. With
    // u = 0.5 and v = 0.25 the four cells weigh 0.375, 0.125, 0.375 and 0.125.
    const double value = Cell(grid, i - 1, j - 1) * (1.0 - u) * (1.0 - v) +
                         Cell(grid, i - 1, j) * (1.0 - u) * v +
                         Cell(grid, i, j - 1) * u * (1.0 - v) + Cell(grid, i, j) * u * v;
    return piv_held_to_int(value);
}

// The record of the paste type whose area is most like the name's; -1 when
// no record is a paste type.
int NearestPasteRecord(const PivTable& table, const std::string& name)
{
    const double area = paste_area_of_type(name);
    int best = -1;
    // Starting below 0 lets the first paste record win even with a ratio of 0, as when a size
    // cannot be read; equal ratios keep the earlier record. Areas 600 and 800 give 0.75.
    double bestRatio = -1.0;
    for (std::size_t r = 0; r < table.records.size(); ++r)
    {
        const PivRecord& record = table.records[r];
        if (record.typeName.empty() || record.typeName[0] != 'p')
            continue;
        const double other = paste_area_of_type(record.typeName);
        const double larger = std::max(area, other);
        const double ratio = larger > 0.0 ? std::min(area, other) / larger : 0.0;
        {
            const std::lock_guard hold(thePivLock);
            if (theLoggedPasteComparisons.emplace(name, record.typeName).second)
                SCAN_LOG("piv_lookup",
                         "pivo: check %s [%.0f] against %s [%.0f], diff= %6.4f, max= %6.4f",
                         name.c_str(), area, record.typeName.c_str(), other, ratio,
                         std::max(bestRatio, ratio));
        }
        if (ratio > bestRatio)
        {
            bestRatio = ratio;
            best = static_cast<int>(r);
        }
    }
    return best;
}

} // namespace

int piv_held_to_int(double value)
{
    // Held before the cast because converting a double outside the int range is undefined;
    // fractions are cut towards zero.
    return static_cast<int>(
        std::clamp(value, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

void set_piv_table(PivTable table)
{
    const std::lock_guard hold(thePivLock);
    thePivTable = std::move(table);
    theLoggedPasteComparisons.clear();
}

PivTable piv_table()
{
    const std::lock_guard hold(thePivLock);
    return thePivTable;
}

void set_piv_value(int value)
{
    const std::lock_guard hold(thePivLock);
    thePivMode = value;
}

void set_piv_value_from_line(const char* line)
{
    int mode = 0;
    if (std::sscanf(line, "%*s %d", &mode) == 1)
        set_piv_value(mode);
}

int get_piv_value()
{
    const std::lock_guard hold(thePivLock);
    return thePivMode;
}

void make_piv_keys(const std::string& name, int angle, int* key1, int* key2)
{
    // The coarse key knows only the first letter and the angle step: 'p' is 112, so at 90 degrees
    // it is 112 * 256 + 9 = 28681.
    const int first = name.empty() ? 0 : static_cast<unsigned char>(name[0]);
    *key1 = first * 256 + AngleTenths(angle);
    unsigned char bytes[20] = {};
    std::memcpy(bytes, name.data(), std::min<std::size_t>(name.size(), sizeof bytes));
    std::uint32_t v[5] = {};
    // Names are cut at 20 bytes or padded with zeros, and the words are built low byte first by
    // shifts, so the key does not depend on the machine's byte order. Unsigned arithmetic lets the
    // products wrap.
    for (int k = 0; k < 5; ++k)
        for (int b = 3; b >= 0; --b)
            v[k] = (v[k] << 8) | bytes[4 * k + b];
    const std::uint32_t key = v[4] * v[3] * v[2] * 1729u + v[1] * v[0] * 3u +
                              static_cast<std::uint32_t>(AngleTenths(angle)) * 137u;
    *key2 = static_cast<int>(key);
}

double paste_area_of_type(const std::string& name)
{
    if (name.size() <= 3)
        return 0.0;
    int w = 0, h = 0;
    // The size starts at the fourth character: "abc20x30" gives 600. Multiplying as doubles avoids
    // an int overflow.
    if (std::sscanf(name.c_str() + 3, "%dx%d", &w, &h) != 2)
        return 0.0;
    return static_cast<double>(w) * static_cast<double>(h);
}

void smooth_int_grid(const int* src, int x0, int y0, int columns, int rows, int* dst, int stride)
{
    auto at = [stride](int x, int y) { return static_cast<std::size_t>(y * stride + x); };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
        {
            const int x = x0 + c, y = y0 + r;
            // Edge cells lack a full set of neighbours and are copied, so a grid under three
            // columns or rows stays as it is. src and dst must be separate, or smoothed cells
            // would feed the next ones.
            if (r == 0 || c == 0 || r == rows - 1 || c == columns - 1)
            {
                dst[at(x, y)] = src[at(x, y)];
                continue;
            }
            const long long sum = static_cast<long long>(src[at(x - 1, y)]) + src[at(x, y)] +
                                  2LL * src[at(x + 1, y)] + src[at(x - 1, y - 1)] +
                                  src[at(x, y - 1)] + src[at(x + 1, y - 1)] +
                                  src[at(x - 1, y + 1)] + src[at(x, y + 1)] + src[at(x + 1, y + 1)];
            dst[at(x, y)] = static_cast<int>(sum / 10);
        }
}

void subtract_centre_value(int* grid, int columns, int rows)
{
    if (columns <= 0 || rows <= 0)
        return;
    // Read before the loops, since they turn this cell itself into 0. For 5 columns and rows it is
    // the cell at 2, 2; a value of 10 around a centre of 7 becomes 3.
    const int centre = grid[columns / 2 + (rows / 2) * kPivGridSide];
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            grid[r * kPivGridSide + c] =
                piv_held_to_int(static_cast<double>(grid[r * kPivGridSide + c]) - centre);
}

void smooth_piv_records(std::vector<PivRecord>& records)
{
    ConsolePrintf("Smoothing Position In view Records\n");
    for (PivRecord& record : records)
        for (std::array<int, kPivGridCells>* grid : {&record.dx, &record.dy, &record.presence})
        {
            // Starts as a full copy, so cells beyond the record's columns and rows survive the
            // assignment back.
            std::array<int, kPivGridCells> smoothed = *grid;
            smooth_int_grid(grid->data(), 0, 0, record.columns, record.rows, smoothed.data(),
                            kPivGridSide);
            *grid = smoothed;
        }
}

void centre_piv_records(std::vector<PivRecord>& records)
{
    for (PivRecord& record : records)
        for (std::array<int, kPivGridCells>* grid : {&record.dx, &record.dy, &record.presence})
            subtract_centre_value(grid->data(), record.columns, record.rows);
}

// Returns the record's index, or -1 without a match, -2 for an empty table and -3 for a negative
// mode; the three outputs are 0 in these failures.
int piv_lookup_in(const PivTable& table, int mode, const std::string& name, int x, int y, int angle,
                  int* dx, int* dy, int* presence, int verbose)
{
    *dx = *dy = *presence = 0;
    if (table.records.empty())
        return -2;
    if (mode < 0)
        return -3;
    int key1 = 0, key2 = 0;
    make_piv_keys(name, angle, &key1, &key2);
    const auto& records = table.records;
    int found = -1;
    for (std::size_t r = 0; r < records.size() && found < 0; ++r)
        if (records[r].key2 == key2)
            found = static_cast<int>(r);
    // A paste name takes the nearest paste size before the coarse key, so it reaches key1 only
    // when no record's type begins with p.
    if (found < 0 && !name.empty() && name[0] == 'p')
        found = NearestPasteRecord(table, name);
    for (std::size_t r = 0; r < records.size() && found < 0; ++r)
        if (records[r].key1 == key1)
            found = static_cast<int>(r);
    if (found < 0)
        return -1;

    const PivRecord& record = records[static_cast<std::size_t>(found)];
    int i = 0, j = 0;
    double u = 0.0, v = 0.0;
    if (record.columns > 0 && record.rows > 0)
    {
        j = FirstNotBelow(record.columnX, record.columns, x);
        i = FirstNotBelow(record.rowY, record.rows, y);
        // Places left of (above) the first grid point or beyond the last
        // take the edge cell's values as they stand.
        if (i > 0 && j > 0 && x <= record.columnX[j] && y <= record.rowY[i])
        {
            // The cell's far corner is the first grid point not below the
            // place, so the near one lies strictly below it.
            u = (static_cast<double>(y) - record.rowY[i - 1]) /
                (static_cast<double>(record.rowY[i]) - record.rowY[i - 1]);
            v = (static_cast<double>(x) - record.columnX[j - 1]) /
                (static_cast<double>(record.columnX[j]) - record.columnX[j - 1]);
            *dx = Interpolated(record.dx, i, j, u, v);
            *dy = Interpolated(record.dy, i, j, u, v);
            if (table.presenceInUse)
                *presence = Interpolated(record.presence, i, j, u, v);
        }
        else
        {
            *dx = Cell(record.dx, i, j);
            *dy = Cell(record.dy, i, j);
            if (table.presenceInUse)
                *presence = Cell(record.presence, i, j);
        }
    }
    if (verbose)
        ConsolePrintf("Located %8s %3d [ %4d %4d ] at [ %4d %4d ] for %4d %4d %3d\n",
                      record.typeName.c_str(), record.angle, i, j, x, y, *dx, *dy, *presence);
    else
        SCAN_LOG("piv_lookup",
                 "piv [%8s %2d] from %8s %2d [ %4d %4d ]( %2d %2d) at [ %4d %4d ] for %4d %4d "
                 "[%3d], X=%4.2f %4.2f",
                 name.c_str(), angle, record.typeName.c_str(), record.angle, x, y, i, j,
                 j < record.columns ? record.columnX[j] : 0, i < record.rows ? record.rowY[i] : 0,
                 *dx, *dy, *presence, u, v);
    return found;
}

int piv_lookup(const std::string& name, int x, int y, int angle, int* dx, int* dy, int* presence,
               int verbose)
{
    // Table and mode are fetched as copies under separate locks, so no lock is held during the
    // lookup and the paste comparison can take it for its log.
    return piv_lookup_in(piv_table(), get_piv_value(), name, x, y, angle, dx, dy, presence,
                         verbose);
}
