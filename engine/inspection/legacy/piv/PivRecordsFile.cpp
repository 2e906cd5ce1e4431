/*
 * Turns the text form of the position-in-view records into the process table and back. Loading
 * reads one bounded line at a time into a local table; the first letter picks the action, and grid
 * lines go to the record begun by the latest "t" line, so line order matters. Smoothing, centring
 * and writing lines act at once on the records gathered so far. The finished table replaces the
 * shared one in a single step at the end, while writing first turns a whole table into one text.
 */
#include "engine/inspection/legacy/piv/PivRecordsFile.h"

#include "engine/frame/legacy/OlderFiles.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/Console.h"
#include "platform/paths/Files.h"
#include "platform/paths/Paths.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

// Lines of the file are at most 179 characters; the rest of a longer line is
// cut.
constexpr std::size_t kPivLineRoom = 180;
constexpr int kPivColumnLineValues = 31;
// Grid rows hold their values from the seventh character on.
constexpr std::size_t kPivRowValuesFrom = 6;

// Reads up to `room` integers of text into out, stopping at the first word
// that is not one; values beyond int are held at its limits. The count read.
int ReadInts(const char* text, int* out, int room)
{
    // Each pass hands strtol the place where the last one stopped, so "12 -5 x 7" gives 12 and -5
    // and a count of 2. A value such as 3000000000 is stored as 2147483647.
    int count = 0;
    while (count < room)
    {
        char* end = nullptr;
        errno = 0;
        const long value = std::strtol(text, &end, 10);
        if (end == text)
            break;
        out[count++] = value > INT_MAX   ? INT_MAX
                       : value < INT_MIN ? INT_MIN
                                         : static_cast<int>(value);
        text = end;
    }
    return count;
}

// The reader's state between lines: the counters of the record being read.
struct PivReading
{
    PivTable table;
    int dxRows = 0;
    int dyRows = 0;
    int presenceRows = 0;
};

// Starts a new record, which the lines after it fill. The line's third word is skipped, so "ty
// R0603 R12 90 9 9" gives type R0603, angle 90 and a 9 x 9 grid. Numbers that are absent stay 0.
void ReadTypeLine(PivReading& reading, const char* line)
{
    char name[kPivLineRoom] = {};
    int angle = 0, columns = 0, rows = 0;
    if (std::sscanf(line, "%*s %179s %*s %d %d %d", name, &angle, &columns, &rows) < 1)
        name[0] = '\0';
    PivRecord record;
    record.typeName = name;
    if (record.typeName.size() > kPivTypeNameChars)
    {
        log_printf("piv records: type name %s cut to %zu characters", name, kPivTypeNameChars);
        record.typeName.resize(kPivTypeNameChars);
    }
    record.angle = angle;
    if (columns > kPivGridSide || rows > kPivGridSide)
        log_printf("piv records: %s has %d x %d grid points, only %d x %d are kept",
                   record.typeName.c_str(), columns, rows, kPivGridSide, kPivGridSide);
    // These counts bound the loops over the fixed arrays when the record is written, so 20 is held
    // to 15 and -3 to 0.
    record.columns = std::clamp(columns, 0, kPivGridSide);
    record.rows = std::clamp(rows, 0, kPivGridSide);
    make_piv_keys(record.typeName, record.angle, &record.key1, &record.key2);
    reading.table.records.push_back(record);
    // The next grid rows belong to the new record and start again at row 0.
    reading.dxRows = reading.dyRows = reading.presenceRows = 0;
}

void ReadColumnLine(PivRecord& record, const char* line)
{
    int values[kPivColumnLineValues] = {};
    // The values start after the first two characters; a line of one character gives the empty
    // text at its terminator instead of a place beyond it.
    const int count = ReadInts(line[1] != '\0' ? line + 2 : line + 1, values, kPivColumnLineValues);
    if (count > kPivGridSide)
        log_printf("piv records: %s has %d column positions, those beyond %d are ignored",
                   record.typeName.c_str(), count, kPivGridSide);
    for (int k = 0; k < count && k < kPivGridSide; ++k)
        record.columnX[static_cast<std::size_t>(k)] = values[k];
}

// Stops at the terminator of a short line, which then yields no values. In "dx  40   12" the
// seventh character is the blank after 40, so reading starts with 12.
const char* RowValues(const char* line)
{
    std::size_t length = 0;
    while (length < kPivRowValuesFrom && line[length] != '\0')
        ++length;
    return line + length;
}

// A row takes 15 cells whatever the record's column count: row 2, column 3 is cell 33. The caller
// must have checked the row with RowFits; cells without a value on the line keep what they held.
void StoreRow(std::array<int, kPivGridCells>& grid, int row, const char* line)
{
    int values[kPivGridSide] = {};
    const int count = ReadInts(RowValues(line), values, kPivGridSide);
    for (int k = 0; k < count; ++k)
        grid[static_cast<std::size_t>(row * kPivGridSide + k)] = values[k];
}

// One "dx", "dy" or "p" row of the current record; false when the record
// has no room for it.
bool RowFits(const PivRecord& record, int row, const char* what)
{
    if (row < kPivGridSide)
        return true;
    log_printf("piv records: %s has more than %d %s rows, the rest are ignored",
               record.typeName.c_str(), kPivGridSide, what);
    return false;
}

// Needs a record to exist, which ReadLine checks before the call. The three row counters run
// separately, so dx, dy and presence rows may come interleaved, each kind filling its own grid
// from row 0 down.
void ReadGridRow(PivReading& reading, const char* line)
{
    PivRecord& record = reading.table.records.back();
    int position = 0;
    std::sscanf(line, "%*s %d", &position);
    if (line[0] == 'p')
    {
        if (RowFits(record, reading.presenceRows, "presence"))
            StoreRow(record.presence, reading.presenceRows++, line);
        return;
    }
    if (line[1] == 'x')
    {
        if (!RowFits(record, reading.dxRows, "dx"))
            return;
        record.rowY[static_cast<std::size_t>(reading.dxRows)] = position;
        StoreRow(record.dx, reading.dxRows++, line);
    }
    else if (line[1] == 'y')
    {
        // With nine dx rows read first, slots 0 to 8 hold their positions and the dy rows all
        // write slot 9, which lies beyond the rows written out for a nine-row record.
        if (!RowFits(record, reading.dyRows, "dy"))
            return;
        // The dy rows' positions go to the slot after the last dx row read,
        // as the files were always read; the dx rows give the positions.
        if (reading.dxRows < kPivGridSide)
            record.rowY[static_cast<std::size_t>(reading.dxRows)] = position;
        StoreRow(record.dy, reading.dyRows++, line);
    }
}

int WritePivTable(const PivTable& table, const std::string& path)
{
    std::error_code error;
    if (!kyv::files::WriteFileAtomic(kyv::paths::ToNative(path), piv_records_text(table), error))
    {
        ConsolePrintf("Error: Cannot open <%s> to write piv records\n", path.c_str());
        log_printf("Error: Cannot open <%s> to write piv records", path.c_str());
        return -1;
    }
    ConsolePrintf("Saved %3d PIV records to <%s>\n", static_cast<int>(table.records.size()),
                  path.c_str());
    return 0;
}

// A "w" line: the records read so far to a plain file name inside the data
// folder (the default name when none is given); other names are refused.
void WriteNamedFile(const PivTable& table, const char* line)
{
    char name[kPivLineRoom] = {};
    if (std::sscanf(line, "%*s %179s", name) != 1)
        std::snprintf(name, sizeof name, "%s", kPivDefaultOutputName);
    if (!kyv::paths::IsSafeName(name))
    {
        log_printf("piv records: refused to write <%s>: not a plain file name", name);
        return;
    }
    WritePivTable(table, std::string("data/") + name);
}

// Handles one line; false when the reading ends here.
bool ReadLine(PivReading& reading, const char* line)
{
    const bool inRecord = !reading.table.records.empty();
    switch (line[0])
    {
    case 't':
        // The 101st type line ends the whole reading, so the lines after it, of whatever kind,
        // have no effect; the 100 records already read are kept.
        if (static_cast<int>(reading.table.records.size()) >= kPivMaxRecords)
        {
            log_printf("piv records: more than %d records, the rest are ignored", kPivMaxRecords);
            return false;
        }
        ReadTypeLine(reading, line);
        break;
    case 'c':
        if (inRecord)
            ReadColumnLine(reading.table.records.back(), line);
        break;
    case 'd':
    case 'p':
        if (inRecord)
            ReadGridRow(reading, line);
        break;
    case 'P':
        reading.table.presenceInUse = true;
        break;
    case 'm':
        set_piv_value_from_line(line);
        break;
    // Acts on the records read so far, the current one included; rows that follow are stored as
    // they stand in the file. A "w" line after this one therefore writes the smoothed values.
    case 's':
        smooth_piv_records(reading.table.records);
        break;
    case 'z':
        centre_piv_records(reading.table.records);
        break;
    case 'w':
        WriteNamedFile(reading.table, line);
        break;
    default:
        break;
    }
    return true;
}

void AppendRows(std::string& text, const char* label, const PivRecord& record,
                const std::array<int, kPivGridCells>& grid)
{
    char cell[32];
    for (int r = 0; r < record.rows; ++r)
    {
        std::snprintf(cell, sizeof cell, "%s %3d ", label,
                      record.rowY[static_cast<std::size_t>(r)]);
        text += cell;
        for (int c = 0; c < record.columns; ++c)
        {
            std::snprintf(cell, sizeof cell, "%4d ",
                          grid[static_cast<std::size_t>(r * kPivGridSide + c)]);
            text += cell;
        }
        text += '\n';
    }
}

} // namespace

std::string piv_records_text(const PivTable& table)
{
    std::string text;
    for (const PivRecord& record : table.records)
    {
        // A name of 51 characters and five numbers at full int width need 138 characters, so a
        // record made by the reader fits.
        char head[160];
        std::snprintf(head, sizeof head, "\nty %8s %4d %4d %4d targs [ %d ] [ %d ]\n\ncx     ",
                      record.typeName.c_str(), record.angle, record.columns, record.rows,
                      record.key1, record.key2);
        text += head;
        for (int c = 0; c < record.columns; ++c)
        {
            char cell[16];
            std::snprintf(cell, sizeof cell, "%4d ", record.columnX[static_cast<std::size_t>(c)]);
            text += cell;
        }
        text += '\n';
        AppendRows(text, "dx", record, record.dx);
        text += '\n';
        AppendRows(text, "dy", record, record.dy);
        if (table.presenceInUse)
        {
            text += '\n';
            AppendRows(text, "po", record, record.presence);
        }
    }
    return text;
}

int write_piv_records(const char* file)
{
    return WritePivTable(piv_table(), file && file[0] != '\0' ? file : kPivDefaultOutputName);
}

// The shared table is replaced only after the last line, so until then lookups use the previous
// records. A file that opens but has no type line gives an empty table and 0.
int load_piv_records(const char* path)
{
    std::FILE* file = path ? open_older_file(path, "r") : nullptr;
    if (!file)
        return -1;
    PivReading reading;
    char line[kPivLineRoom];
    bool cut = false;
    while (read_bounded_line(file, line, sizeof line, &cut))
    {
        if (cut)
            log_printf("piv records: a line of %s is longer than %zu characters and was cut", path,
                       kPivLineRoom - 1);
        if (!ReadLine(reading, line))
            break;
    }
    std::fclose(file);
    // Counted before the move, after which the local table's content can no longer be relied on.
    const int count = static_cast<int>(reading.table.records.size());
    set_piv_table(std::move(reading.table));
    ConsolePrintf("\n%d records loaded from %s\n", count, path);
    return count;
}
