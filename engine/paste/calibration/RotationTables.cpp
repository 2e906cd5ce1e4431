/*
 * Keeps one process-wide set of rotation records, a setting, an on/off flag and three limits, each
 * touched under the lock in RotationState. A load reads the whole file, ParseRotationTables()
 * turns its lines into records and notes, and AddGlobalRotationRecords() fills in averaged "*"
 * records before the lock is released. Those two work only on what the caller hands them and take
 * no lock. The getters return copies, so a caller never holds a reference into the guarded state.
 */
#include "engine/paste/calibration/RotationTables.h"

#include "engine/board/legacy/LegacyFiles.h"
#include "engine/board/legacy/LegacyOutput.h"
#include "engine/frame/log/Log.h"
#include "engine/paste/calibration/files/TextNumbers.h"

#include <cstdint>
#include <mutex>
#include <optional>

namespace
{

void Log(const char* where, const char* format, auto... values)
{
    LogMessage(where, "general", LOG_LEVEL_GENERAL, LOG_NEITHER, format, values...);
}

// Cuts the next word off the front of text and leaves text starting right after it: " A12 90"
// gives "A12" and leaves " 90". The result is a view into the caller's buffer, so it must be
// copied to outlive it. When only blanks are left, the word is empty.
std::string_view NextWord(std::string_view& text)
{
    std::size_t start = 0;
    while (start < text.size() &&
           (text[start] == ' ' || (text[start] >= '\t' && text[start] <= '\r')))
        ++start;
    std::size_t end = start;
    while (end < text.size() && text[end] != ' ' && !(text[end] >= '\t' && text[end] <= '\r'))
        ++end;
    const std::string_view word = text.substr(start, end - start);
    text.remove_prefix(end);
    return word;
}

// A "t" line: from its third character the type name, the orientation and
// the fourteen values. Nothing (with the reason) when the line does not
// hold them all.
std::optional<RotationRecord> ReadRecord(std::string_view line, std::string& why)
{
    // A line of one or two characters has no third one, and substr(2) on a one-character line
    // would throw; such a line becomes an empty rest and is refused for its missing name.
    std::string_view rest = line.size() > 2 ? line.substr(2) : std::string_view{};
    const std::string_view name = NextWord(rest);
    if (name.empty())
    {
        why = "no type name";
        return std::nullopt;
    }
    if (name.size() > kRotationMaxTypeName)
    {
        why = "type name longer than 39 characters";
        return std::nullopt;
    }
    RotationRecord record;
    record.type = std::string(name);
    const std::optional<int> orientation = ReadTextNumber<int>(rest);
    if (!orientation)
    {
        why = "no orientation";
        return std::nullopt;
    }
    record.orientation = *orientation;
    for (int& value : record.values)
    {
        const std::optional<int> read = ReadTextNumber<int>(rest);
        if (!read)
        {
            why = "fewer than fourteen values";
            return std::nullopt;
        }
        value = *read;
    }
    return record;
}

// Only the first character counts, so "*" and "*ABC" are both global.
bool IsGlobal(const RotationRecord& record)
{
    return !record.type.empty() && record.type[0] == '*';
}

struct RotationState
{
    // Guards every field below. std::mutex is not recursive, so code holding it must not call the
    // functions of this file that lock it again.
    std::mutex lock;
    std::vector<RotationRecord> records;
    std::string lastFile;
    int setting = 0;
    // The rotation calibration is in use until the operator switches it off.
    int calibration = 1;
    // Starts at 0, which lies outside the accepted 30..100, so a 0 means that no usable value has
    // been read for that limit.
    std::array<int, 3> limits{};
    unsigned loads = 0;
};

// The function-local static is built on first use, and C++ makes that first construction
// thread-safe.
RotationState& State()
{
    static RotationState state;
    return state;
}

} // namespace

RotationFileRead ParseRotationTables(std::string_view text)
{
    RotationFileRead read;
    int lineNumber = 0;
    // The cap counts accepted records only; refused lines and "s" lines do not use it up. Once it
    // is reached, the remaining text is not looked at, so a later "s" line has no effect either.
    while (!text.empty() && read.records.size() < kRotationMaxRecords)
    {
        const std::string_view line = NextTextLine(text);
        // Counted before any line is skipped, so the numbers in the notes match the lines of the
        // file.
        ++lineNumber;
        if (line.empty() || (line[0] != 's' && line[0] != 't'))
            continue;
        if (line.size() > kRotationMaxLineLength)
        {
            read.notes.push_back("line " + std::to_string(lineNumber) +
                                 " is longer than 199 characters: ignored");
            continue;
        }
        if (line[0] == 's')
        {
            std::string_view rest = TextAfterKeyWord(line);
            // With several readable "s" lines the last one wins; an unreadable one leaves the
            // earlier value and adds no note.
            if (const std::optional<int> value = ReadTextNumber<int>(rest))
            {
                read.hasSetting = true;
                read.setting = *value;
            }
            continue;
        }
        std::string why;
        if (std::optional<RotationRecord> record = ReadRecord(line, why))
            read.records.push_back(std::move(*record));
        else
            read.notes.push_back("line " + std::to_string(lineNumber) + ": " + why + ": ignored");
    }
    return read;
}

int AddGlobalRotationRecords(std::vector<RotationRecord>& records)
{
    int added = 0;
    for (const int orientation : {0, 90})
    {
        bool hasGlobal = false;
        // Summed in 64 bits, because a few large int values could already overflow an int sum.
        std::array<std::int64_t, 5> sums{};
        std::int64_t count = 0;
        for (const RotationRecord& record : records)
        {
            // The remainder of C: -90 belongs to neither group.
            if (record.orientation % 180 != orientation)
                continue;
            // One global record settles the group: the sums gathered so far are dropped, wherever
            // in the list it stands.
            if (IsGlobal(record))
            {
                hasGlobal = true;
                break;
            }
            if (record.values[10] == 0 && record.values[11] == 0)
                continue;
            // Indices 9 to 13 are the last five values; the same offset is used when the means are
            // stored.
            for (std::size_t i = 0; i < sums.size(); ++i)
                sums[i] += record.values[9 + i];
            ++count;
        }
        // The count test also keeps the division below from dividing by zero when the group has no
        // usable record.
        if (hasGlobal || count < 1)
            continue;
        RotationRecord global;
        global.type = "*";
        global.orientation = orientation;
        // Integer division drops the fraction toward zero: a sum of 7 over 2 records gives 3, and
        // -7 gives -3. Values 0 to 8 of the global record stay 0.
        for (std::size_t i = 0; i < sums.size(); ++i)
            global.values[9 + i] = static_cast<int>(sums[i] / count);
        // Appended only after the loop over records has ended, since push_back may move the
        // elements. The new record for 0 degrees cannot disturb the pass for 90, which skips that
        // orientation.
        records.push_back(global);
        ++added;
        legacy_output::Console("Added Global Table at %2d degrees->  %4d %4d  MT=%2d\n",
                               orientation, global.values[9], global.values[10],
                               static_cast<int>(records.size()));
    }
    return added;
}

int load_090_tables(const char* path, int force)
{
    if (path == nullptr)
        return 0;
    RotationState& state = State();
    std::lock_guard lock(state.lock);
    // Only the path is compared. A file changed on disk under the same path needs a nonzero force
    // to be read again straight away.
    if (force == 0 && state.lastFile == path)
        return 1;
    state.lastFile = path;
    const std::optional<std::string> text =
        ReadFileUpTo(legacy_files::Native(path), kRotationMaxFileBytes);
    int read = 0;
    if (text && text->size() > kRotationMaxFileBytes)
        Log("load_090_tables", "%s is larger than %zu bytes: not read", path,
            kRotationMaxFileBytes);
    if (text && text->size() <= kRotationMaxFileBytes)
    {
        // The older code logged its file handle here; each load's number
        // stands in for it.
        Log("load_090_tables", "Loading %s for 090 tables at %x", path, ++state.loads);
        RotationFileRead file = ParseRotationTables(*text);
        for (const std::string& note : file.notes)
            Log("load_090_tables", "%s: %s", path, note.c_str());
        // Without a readable "s" line the setting of an earlier load stays in force.
        if (file.hasSetting)
            state.setting = file.setting;
        // Taken before the move empties file.records, and before global records are added, so the
        // returned count covers the file's own records only.
        read = static_cast<int>(file.records.size());
        state.records = std::move(file.records);
        // A single "*" record of any orientation keeps the whole file as it is: no mean is then
        // added for the other group either.
        bool fileHasGlobal = false;
        for (const RotationRecord& record : state.records)
            fileHasGlobal = fileHasGlobal || IsGlobal(record);
        if (!fileHasGlobal)
            AddGlobalRotationRecords(state.records);
    }
    else
        AddGlobalRotationRecords(state.records);
    legacy_output::Console("Loaded %d Type+Oris from %s\n", read, path);
    return read;
}

std::vector<RotationRecord> rotation_table_records()
{
    RotationState& state = State();
    std::lock_guard lock(state.lock);
    return state.records;
}

void set_090_calibration(int flag)
{
    // Only the lowest bit counts: 1 and 3 switch the calibration on, 0 and 2 switch it off.
    const int value = flag & 1;
    {
        RotationState& state = State();
        std::lock_guard lock(state.lock);
        state.calibration = value;
    }
    legacy_output::Console("Set 090 calibration to %d\n", value);
    Log("set_090_calibration", "Set 090 calibration to %d", value);
}

int get_090_calibration()
{
    RotationState& state = State();
    std::lock_guard lock(state.lock);
    return state.calibration;
}

int parse_090_limits_line(const char* line)
{
    if (line == nullptr)
        return 0;
    std::string_view rest = TextAfterKeyWord(line);
    RotationState& state = State();
    std::lock_guard lock(state.lock);
    // Values are matched by position. One out of range keeps its old limit but still uses its
    // place: "45 20 100" sets the first and third. The first unreadable value ends the loop, and
    // the limits from there on stay.
    for (int& limit : state.limits)
    {
        const std::optional<int> value = ReadTextNumber<int>(rest);
        if (!value)
            break;
        if (*value >= 30 && *value <= 100)
            limit = *value;
    }
    return 0;
}

std::array<int, 3> get_090_limits()
{
    RotationState& state = State();
    std::lock_guard lock(state.lock);
    return state.limits;
}
