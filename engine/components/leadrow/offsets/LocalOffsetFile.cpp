/*
 * Reads a text table of named records with four whole numbers each into a fixed-size table, and
 * parses a single line of four override numbers. ReadLocalOffsetTable pulls lines with
 * ReadOffsetLine, hands those that begin with t to ParseLocalOffsetRecord, and keeps a record when
 * IsKeptOffsetName accepts its name. Both parsers use the same cursor, which takes words and
 * numbers from left to right. An unusable line is skipped and reading goes on with the next.
 */
#include "engine/components/leadrow/offsets/LocalOffsetFile.h"

#include "engine/frame/legacy/OlderLog.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace kyv::components
{

namespace
{

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A cursor over one line, read as sscanf's "%s" and "%d" read.
class LineScanner
{
public:
    // Only a view is held, so the text must outlive the scanner.
    explicit LineScanner(std::string_view text) : text_(text) {}

    // The next word (up to a blank); empty at the end.
    std::string_view Word()
    {
        SkipBlanks();
        const std::size_t start = at_;
        while (at_ < text_.size() && !IsBlank(text_[at_]))
            ++at_;
        return text_.substr(start, at_ - start);
    }

    // The next whole number in the range of int; nothing otherwise.
    std::optional<int> Number()
    {
        SkipBlanks();
        std::size_t end = at_;
        if (end < text_.size() && (text_[end] == '-' || text_[end] == '+'))
            ++end;
        const std::size_t digits = end;
        while (end < text_.size() && text_[end] >= '0' && text_[end] <= '9')
            ++end;
        // A lone sign or a letter is no number, and the cursor then stays in front of it. Digits
        // end at the first other character: "12abc" gives 12, and the next Number fails at the a.
        if (end == digits)
            return std::nullopt;
        // strtoll needs a terminated string, which a view into the line does not provide.
        const std::string number(text_.substr(at_, end - at_));
        at_ = end;
        // strtoll sets errno on overflow but does not clear it on success, so an old error would
        // otherwise make a good number fail.
        errno = 0;
        const long long value = std::strtoll(number.c_str(), nullptr, 10);
        if (errno != 0 || value < INT_MIN || value > INT_MAX)
            return std::nullopt;
        return static_cast<int>(value);
    }

private:
    void SkipBlanks()
    {
        while (at_ < text_.size() && IsBlank(text_[at_]))
            ++at_;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

// Four whole numbers from the scanner's place.
std::optional<std::array<int, 4>> FourNumbers(LineScanner& scanner)
{
    std::array<int, 4> values{};
    for (int& value : values)
    {
        const std::optional<int> number = scanner.Number();
        if (!number)
            return std::nullopt;
        value = *number;
    }
    return values;
}

} // namespace

bool ReadOffsetLine(std::istream& in, std::string& line)
{
    line.clear();
    bool any = false;
    bool ended = false; // a NUL byte ends the text of the line
    for (int c = in.get(); c != std::char_traits<char>::eof(); c = in.get())
    {
        any = true;
        if (c == '\n')
            return true;
        if (c == '\0')
            ended = true;
        // Characters past the length limit or after a NUL are still read, only not stored, so the
        // next call starts at the next line.
        if (!ended && line.size() < kLocalOffsetLineLength)
            line.push_back(static_cast<char>(c));
    }
    // A last line without a newline still counts as a line. The result is false only when the
    // stream gave no byte at all, which sets the end apart from an empty line.
    return any;
}

// The line "type ABC 10 -20 30 40" gives the name ABC, x1 10, y1 -20, x2 30 and y2 40. Text after
// the fourth number is ignored.
std::optional<LocalOffsetRecord> ParseLocalOffsetRecord(std::string_view line, bool& nameCut)
{
    nameCut = false;
    if (line.empty() || line.front() != 't')
        return std::nullopt;
    LineScanner scanner(line);
    scanner.Word(); // the record's first word is not used
    const std::string_view name = scanner.Word();
    if (name.empty())
        return std::nullopt;
    const std::optional<std::array<int, 4>> values = FourNumbers(scanner);
    if (!values)
        return std::nullopt;
    LocalOffsetRecord record;
    // One place in the array is left for the terminator; nameCut tells the caller that a longer
    // name was shortened.
    const std::size_t kept = std::min(name.size(), record.name.size() - 1);
    name.copy(record.name.data(), kept);
    nameCut = kept < name.size();
    record.x1 = (*values)[0];
    record.y1 = (*values)[1];
    record.x2 = (*values)[2];
    record.y2 = (*values)[3];
    return record;
}

bool IsKeptOffsetName(const LocalOffsetRecord& record)
{
    // Through unsigned char, bytes from 128 up compare as large values and are refused whether or
    // not char is signed.
    const auto first = static_cast<unsigned char>(record.name[0]);
    return first >= 33 && first <= 127;
}

int ReadLocalOffsetTable(std::istream& in, LocalOffsetTable& table)
{
    int kept = 0;
    int lineNumber = 0;
    std::string line;
    // The table limit is tested before reading, so once the table is full no further line is taken
    // from the stream.
    while (kept < kMaxLocalOffsetRecords && ReadOffsetLine(in, line))
    {
        // Skipped lines are counted too, so the number in the log is the line's place in the
        // stream.
        ++lineNumber;
        // Lines that do not begin with t are passed over without a log entry, unlike records that
        // fail to parse.
        if (line.empty() || line.front() != 't')
            continue;
        bool nameCut = false;
        const std::optional<LocalOffsetRecord> record = ParseLocalOffsetRecord(line, nameCut);
        if (!record)
        {
            log_printf("local_load: line %d skipped: no type name and four numbers", lineNumber);
            continue;
        }
        if (!IsKeptOffsetName(*record))
        {
            log_printf("local_load: line %d skipped: the type name begins with byte %d", lineNumber,
                       static_cast<unsigned char>(record->name[0]));
            continue;
        }
        if (nameCut)
            log_printf("local_load: line %d: type name cut to %zu characters", lineNumber,
                       record->name.size() - 1);
        table.records[static_cast<std::size_t>(kept)] = *record;
        ++kept;
        log_printf("local_load: %3d %12s %3d %3d %3d %3d", kept, record->name.data(), record->x1,
                   record->y1, record->x2, record->y2);
    }
    // The count is set once, after reading; slots beyond it are not touched here.
    table.count = kept;
    return kept;
}

// The line holds the numbers alone, with no leading t or name, as in "5 -3 7 2". Fewer than four
// valid numbers give no result.
std::optional<std::array<int, 4>> ParseOffsetOverride(std::string_view line)
{
    LineScanner scanner(line);
    return FourNumbers(scanner);
}

} // namespace kyv::components
