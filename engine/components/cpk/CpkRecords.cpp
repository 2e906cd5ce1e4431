/*
 * Accumulates placement offsets and error counts for each board row in one process-wide table, and
 * moves them to and from a text file. The table must be sized by ensure_cpk_records before samples
 * count; loading does this itself, then clears the table and fills it from the file. Saving and
 * the readers work on a copy of the rows below max. One mutex guards the table and it is not
 * recursive, so code that holds it must not call the public functions here that lock it.
 */
#include "engine/components/cpk/CpkRecords.h"

#include "engine/board/legacy/LegacyFiles.h"
#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/components/cpk/CpkParameters.h"
#include "engine/components/cpk/CpkStats.h"
#include "engine/components/joints/classifier/JointMvcLines.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/ConsoleInput.h"
#include "engine/frame/log/Log.h"
#include "engine/inspection/legacy/algorithms/Dispatch.h"
#include "engine/inspection/legacy/navigation/RowQueries.h"
#include "platform/paths/Paths.h"
#include "platform/time/Clock.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <limits>
#include <mutex>

namespace
{

constexpr const char* kSaveFunction = "save_cpk";

// max is one past the highest row touched, not a count of filled rows: after a sample for row 7
// alone it is 8, and rows 0 to 6 still have status 0. setUp tells a table that was never sized
// from one sized for a board without rows.
struct RecordTable
{
    std::mutex mutex;
    bool setUp = false;
    std::vector<CpkRecord> records;
    int max = 0;
};

RecordTable& Table()
{
    static RecordTable table;
    return table;
}

// total += value when the sum stays an int; false (total unchanged) else.
bool AddChecked(int& total, long long value)
{
    // Summed in 64 bits, so an overflow is seen before the value is narrowed; even the square of
    // the largest int plus an int total fits.
    const long long sum = static_cast<long long>(total) + value;
    if (sum > std::numeric_limits<int>::max() || sum < std::numeric_limits<int>::min())
        return false;
    total = static_cast<int>(sum);
    return true;
}

std::string CutName(std::string_view name)
{
    // Leaves at most 19 characters, one less than the room.
    return std::string(name.substr(0, kCpkNameRoom - 1));
}

// The caller holds the mutex. The table keeps its size and setUp; only the contents and max go
// back to empty.
void ClearLocked(RecordTable& t)
{
    for (CpkRecord& r : t.records)
        r = CpkRecord{};
    t.max = 0;
}

// The record's offsets; false (record unchanged) when a sum would overflow.
bool AddOffsets(CpkRecord& r, int x, int y)
{
    // The sums are built in a copy, so that a failure at a later sum cannot leave n and the
    // earlier sums out of step.
    CpkRecord next = r;
    const long long xx = static_cast<long long>(x) * x;
    const long long yy = static_cast<long long>(y) * y;
    if (!AddChecked(next.sumX, x) || !AddChecked(next.sumX2, xx) || !AddChecked(next.sumY, y) ||
        !AddChecked(next.sumY2, yy) || !AddChecked(next.n, 1))
        return false;
    r = next;
    return true;
}

// A counter that has reached the largest int stays there, since AddChecked refuses the step.
void Count(int& counter, bool flag)
{
    if (flag)
        AddChecked(counter, 1);
}

// The cast is needed because isalnum is undefined for negative char values. An answer that starts
// with a control character such as ESC is refused.
bool IsAnswerStart(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '?';
}

} // namespace

// "d R12 15 15 40 400 -8 90 10 0 1 0 0" gives widths 15 and 15, sumX 40, sumX2 400, sumY -8, sumY2
// 90, n 10 and one offset error. The status stays 0, and the loader decides it.
std::optional<CpkLine> parse_cpk_line(std::string_view line)
{
    if (line.size() < 3 || line[0] != 'd')
        return std::nullopt;
    std::string_view rest = line.substr(2);
    // Blanks separate the fields; a NUL ends the name (and spoils the values).
    constexpr std::string_view kSeparators(" \t\0", 3);
    const std::size_t start = rest.find_first_not_of(kSeparators);
    if (start == std::string_view::npos)
        return std::nullopt;
    rest = rest.substr(start);
    // A name that runs to the end of the line gives npos, cut here to the length; no values are
    // left then and the count check below refuses the line.
    const std::size_t end = std::min(rest.find_first_of(kSeparators), rest.size());
    CpkLine parsed;
    parsed.name = CutName(rest.substr(0, end));
    std::array<int, 12> v{};
    if (read_int_fields(rest.substr(end), v) < 11)
        return std::nullopt;
    CpkRecord& r = parsed.record;
    parsed.widthX = v[0];
    parsed.widthY = v[1];
    r.sumX = v[2];
    r.sumX2 = v[3];
    r.sumY = v[4];
    r.sumY2 = v[5];
    r.n = v[6];
    r.missing = v[7];
    r.offsetErrors = v[8];
    r.skewErrors = v[9];
    r.polarityErrors = v[10];
    // sumX and sumY are not tested, because offsets are signed and their sums may well be
    // negative.
    if (r.sumX2 < 0 || r.sumY2 < 0 || r.n < 0 || r.missing < 0 || r.offsetErrors < 0 ||
        r.skewErrors < 0 || r.polarityErrors < 0)
        return std::nullopt;
    r.name = parsed.name;
    return parsed;
}

// The field order must match parse_cpk_line: skew errors come before polarity errors, the reverse
// of the struct. The padding puts blanks before a short name, which the parser skips; a blank
// inside a name would end it early on reading.
std::string format_cpk_line(const std::string& name, int widthX, int widthY, const CpkRecord& r)
{
    return legacy_text::Format("d %8s %3d %3d %6d %9d %6d %9d %4d %4d %4d %4d %4d\n", name.c_str(),
                               widthX, widthY, r.sumX, r.sumX2, r.sumY, r.sumY2, r.n, r.missing,
                               r.offsetErrors, r.skewErrors, r.polarityErrors);
}

// With fromBoard set the typed text is ignored. The typed name "board1.vew" gives "board1.cpk" and
// "cpk/board1.cpk".
std::optional<CpkFileNames> make_cpk_file_name(const std::string& typed, bool fromBoard)
{
    const std::string given = fromBoard ? std::string(get_view_file_name()) : typed;
    const std::string test = legacy_text::ReplaceNameExtension(given, ".cpk");
    // Tested after the extension is replaced, on the very string that is joined to the folder.
    if (!kyv::paths::IsSafeName(test))
    {
        log_printf("CpK: <%s> is no plain file name; no CpK file taken", given.c_str());
        return std::nullopt;
    }
    return CpkFileNames{"cpk/" + test, test};
}

int ensure_cpk_records()
{
    if (cpk_parameters().doCpk == 0)
    {
        ConsolePrintf("\n WARNING :   Cpk Analysis is OFF \n");
        return -1;
    }
    // A negative row count is taken as an empty board.
    const int rows = c_row > 0 ? c_row : 0;
    RecordTable& t = Table();
    std::lock_guard lock(t.mutex);
    if (t.setUp && static_cast<int>(t.records.size()) == rows)
        return 1;
    log_printf(" About to malloc memory for the CpK results [%d] !", rows);
    // Resizing keeps the records of the rows that remain and adds empty ones; it does not clear
    // old results, which load_cpk does separately.
    t.records.resize(static_cast<std::size_t>(rows));
    if (!t.setUp)
        ClearLocked(t);
    // Keeps max inside a table that has shrunk: from 300 to 200 rows, a max of 250 becomes 200.
    t.max = std::min(t.max, rows);
    t.setUp = true;
    return 1;
}

void clear_cpk_records()
{
    RecordTable& t = Table();
    std::lock_guard lock(t.mutex);
    ClearLocked(t);
}

// Adds one board's result to the row's record. Offsets enter the sums only when the part was
// found, so n counts measured parts and not boards; the error flags are counted in either case.
void add_cpk_sample(int row, int x, int y, int missing, int offsetError, double skew, int polarity)
{
    if (cpk_parameters().doCpk == 0)
        return;
    const bool cpkComponent = row_is_cpk_component(row);
    const std::string type = row_type(row);
    RecordTable& t = Table();
    std::lock_guard lock(t.mutex);
    if (!t.setUp || row < 0 || row >= static_cast<int>(t.records.size()))
        return;
    CpkRecord& r = t.records[static_cast<std::size_t>(row)];
    // Decided at the row's first sample and kept from then on. A row of status -1 still collects
    // sums and is saved.
    if (r.status == 0)
        r.status = cpkComponent ? 1 : -1;
    if (type.starts_with('d'))
    {
        // Such a part is only ever counted as missing.
        r.sumX = r.sumX2 = r.sumY = r.sumY2 = r.n = 0;
        Count(r.missing, missing != 0);
    }
    else if (missing != 0)
        Count(r.missing, true);
    else if (!AddOffsets(r, x, y))
        log_printf("CpK: row %d offsets (%d, %d) overflow its sums; not added", row, x, y);
    Count(r.offsetErrors, offsetError != 0);
    Count(r.skewErrors, skew != 0.0);
    Count(r.polarityErrors, polarity != 0);
    // Rows below that had no sample keep status 0, which the save and the board map skip.
    if (row >= t.max)
        t.max = row + 1;
}

// With ask set the board name is typed, and components the board does not know are kept as well;
// otherwise the current board names the file and such lines are lost.
void load_cpk(int ask)
{
    if (cpk_parameters().doCpk == 0)
        return;
    std::string answer;
    if (ask != 0)
    {
        ConsolePrintf("\n\n");
        answer = console_input()
                     .ReadLine(" Type Board Name ( e.g. board1.vew or hit ESC to quit )   : ")
                     .value_or(std::string());
        if (answer.empty() || !IsAnswerStart(answer[0]))
            return;
    }
    const std::optional<CpkFileNames> names = make_cpk_file_name(answer, ask == 0);
    if (!names)
        return;
    if (ensure_cpk_records() < 0)
    {
        ConsolePrintf("\nCpK Data Not allocated\n");
        return;
    }
    // Cleared before the file is opened, so a board without a file starts from empty records
    // instead of the previous board's. This call and ensure_cpk_records lock the mutex themselves
    // and must stay ahead of the lock taken below.
    clear_cpk_records();
    const auto lines = legacy_files::ReadLines(names->cpkFile, kCpkLineRoom);
    if (!lines)
    {
        log_printf("Warning: Cannot open CpK Data file (%s) to read", names->cpkFile.c_str());
        return;
    }
    log_printf("About to load CpK records from file (%s) ", names->cpkFile.c_str());
    RecordTable& t = Table();
    std::lock_guard lock(t.mutex);
    const int capacity = static_cast<int>(t.records.size());
    int loaded = 0, lost = 0, highest = 0;
    for (const std::string& line : *lines)
    {
        // loaded counts accepted lines, so reading stops once as many have been taken as the table
        // has rows.
        if (loaded >= capacity)
            break;
        if (line.empty() || line[0] != 'd')
            continue;
        std::optional<CpkLine> parsed = parse_cpk_line(line);
        if (!parsed)
        {
            log_printf("CpK: line <%s> unreadable", line.c_str());
            ++lost;
            continue;
        }
        int row = find_row_by_name(parsed->name.c_str());
        if (row < 0)
        {
            log_printf("grl  in cpk = -1, name= <%s>", parsed->name.c_str());
            if (ask == 0)
            {
                ++lost;
                continue;
            }
            // For a typed board an unknown name takes the record numbered by the lines accepted so
            // far: after two of them, record 2.
            row = loaded;
        }
        if (row >= capacity)
        {
            ++lost;
            continue;
        }
        CpkRecord& r = t.records[static_cast<std::size_t>(row)];
        // Replaces the whole record, so a second line for the same row overrides the first and
        // nothing is added up.
        r = parsed->record;
        if (r.name.empty() || static_cast<unsigned char>(r.name[0]) < '!')
            r.name = CutName(row_name(row));
        highest = std::max(highest, row);
        if (ask != 0 || row_is_cpk_component(row))
        {
            r.status = 1;
            ++loaded;
        }
        else
        {
            // The record keeps status 0, so the save and the map pass over it although its values
            // were copied.
            log_printf("ivct in cpk = -1, name= <%s>", parsed->name.c_str());
            ++lost;
        }
    }
    // With no line accepted highest is still 0 and max becomes 1, covering one record of status 0
    // that is skipped; the minimum keeps max at 0 for an empty table.
    t.max = std::min(highest + 1, capacity);
    log_printf("%d CpK records loaded from %s to %d, %d lost", loaded, names->cpkFile.c_str(),
               t.max, lost);
}

// Each return logs LOG_EXITING to pair with the entry logged first.
int save_cpk()
{
    LogMessage(kSaveFunction, "results", LOG_LEVEL_GENERAL, LOG_ENTERING, nullptr);
    if (cpk_parameters().doCpk == 0)
    {
        LogMessage(kSaveFunction, "results", LOG_LEVEL_GENERAL, LOG_EXITING, "do_cpk == false");
        return -1;
    }
    const std::vector<CpkRecord> records = cpk_records();
    bool setUp = false;
    {
        // Locked in a scope of its own, so the mutex is free again before the file is written;
        // cpk_records takes the same mutex and has to be called outside it.
        std::lock_guard lock(Table().mutex);
        setUp = Table().setUp;
    }
    // A table that was sized but holds no results passes this test and writes an empty file.
    if (!setUp)
    {
        ConsolePrintf("\n\aCpK Data Not allocated\n");
        LogMessage(kSaveFunction, "results", LOG_LEVEL_GENERAL, LOG_EXITING, "c_recs == 0");
        return -1;
    }
    const std::optional<CpkFileNames> names = make_cpk_file_name("", true);
    if (!names)
    {
        LogMessage(kSaveFunction, "results", LOG_LEVEL_GENERAL, LOG_EXITING, "no plain board name");
        return -1;
    }
    const auto start = kyv::timing::SteadyNow();
    log_printf("About to save_cpk() to file (%s)", names->cpkFile.c_str());
    std::string text;
    int written = 0;
    for (std::size_t row = 0; row < records.size(); ++row)
    {
        if (records[row].status == 0)
            continue;
        int pwX = 0, pwY = 0;
        cpk_tolerance_widths(static_cast<int>(row), &pwX, &pwY);
        // The name and the widths come from the board as it is now, not from the record, so a file
        // loaded earlier is written back with the current ones.
        text += format_cpk_line(row_name(static_cast<int>(row)), pwX, pwY, records[row]);
        ++written;
    }
    if (!legacy_files::WriteAtomic(names->cpkFile, text))
    {
        ConsolePrintf("\nError Cannot Open CpK file <%s>\n", names->cpkFile.c_str());
        console_getch();
        LogMessage(kSaveFunction, "results", LOG_LEVEL_GENERAL, LOG_EXITING, "Can't open cpk file");
        return -1;
    }
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(kyv::timing::SteadyNow() - start);
    log_printf("%d of %d CpK records saved to %s in %d mSecs !", written,
               static_cast<int>(records.size()), names->cpkFile.c_str(),
               static_cast<int>(elapsed.count()));
    LogMessage(kSaveFunction, "results", LOG_LEVEL_GENERAL, LOG_EXITING, nullptr);
    return 0;
}

// The copy starts at row 0 without gaps, so an index in it is the CAD row. The limits keep the end
// iterator inside the table.
std::vector<CpkRecord> cpk_records()
{
    RecordTable& t = Table();
    std::lock_guard lock(t.mutex);
    const std::size_t end =
        std::min(static_cast<std::size_t>(std::max(t.max, 0)), t.records.size());
    return std::vector<CpkRecord>(t.records.begin(),
                                  t.records.begin() + static_cast<std::ptrdiff_t>(end));
}

int cpk_max()
{
    RecordTable& t = Table();
    std::lock_guard lock(t.mutex);
    return t.max;
}
