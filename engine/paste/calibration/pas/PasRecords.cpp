/*
 * Reads the PAS records text into a table, finds the record for a paste type and orientation, and
 * corrects measured values with it. ParsePasRecords cuts the text into lines and feeds them to
 * Reader, which collects records and notes on what it skipped or cut. ApplyPasRecords looks up a
 * record through FindPasRecord, interpolates between its points by column and applies the result.
 * Sums are formed in a 128-bit integer and results are clamped to int, so extreme file values
 * cannot overflow.
 */
#include "engine/paste/calibration/pas/PasRecords.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>

namespace
{

std::string Note(const char* format, auto... values)
{
    char text[256];
    // snprintf cuts a longer note to 255 characters and still ends it with a zero.
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The words of a line, at most `limit`.
std::vector<std::string_view> Words(std::string_view line, std::size_t limit)
{
    // The words are views into the line, so the line's text must outlive them.
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (words.size() < limit)
    {
        while (at < line.size() && IsSpace(line[at]))
            ++at;
        if (at >= line.size())
            break;
        std::size_t end = at;
        while (end < line.size() && !IsSpace(line[end]))
            ++end;
        words.push_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

// A whole word as an int ("%d" would also take a number that stops at a
// letter: the leading number is taken the same way here).
std::optional<int> WordInt(std::string_view word)
{
    // from_chars does not accept a leading "+", so it is taken off first. "12ab" gives 12, while
    // "ab" or a number too large for int gives nothing.
    if (!word.empty() && word.front() == '+')
        word.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end == word.data())
        return std::nullopt;
    return value;
}

// Leading digits of a name from `at` on, as atoi reads them; 0 when there are
// none, the largest int when they would not fit.
std::int64_t NameNumber(std::string_view name, std::size_t at)
{
    if (at >= name.size())
        return 0;
    std::int64_t value = 0;
    for (std::size_t i = at; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i)
    {
        value = value * 10 + (name[i] - '0');
        // Stopping here keeps value within int before the next multiplication by 10, so the 64-bit
        // sum cannot overflow.
        if (value > std::numeric_limits<int>::max())
            return std::numeric_limits<int>::max();
    }
    return value;
}

std::string_view FromFourth(std::string_view name)
{
    // Type names are compared without their first three characters, so "smo0120x0080" and
    // "zmo0120x0080" match. The min keeps substr from throwing on a shorter name, which compares
    // as empty.
    return name.substr(std::min<std::size_t>(3, name.size()));
}

// Wide enough for a weighted sum of two file values times 10 (file values
// and columns are any int).
using Wide = __int128;

int Saturate(Wide value)
{
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// Collects one record at a time: a "t" line opens it, "p" lines add points and an "e" line stores
// it. A record still open when the next header comes or the text ends is dropped.
class Reader
{
public:
    void Line(std::string_view line)
    {
        if (line.empty() || line.front() == '!')
            return;
        std::string text(line);
        // Commas become blanks and Words skips runs of blanks, so an empty field vanishes and the
        // fields after it move up by one.
        std::replace(text.begin(), text.end(), ',', ' ');
        switch (text.front())
        {
        case 't':
            Header(text);
            break;
        case 'p':
            Point(text);
            break;
        case 'e':
            End();
            break;
        default:
            break;
        }
    }

    bool Full() const { return read_.table.records.size() >= kPasMaxRecords; }
    PasRecordsRead Take() { return std::move(read_); }
    void AddNote(std::string note) { read_.notes.push_back(std::move(note)); }

private:
    void Header(const std::string& text)
    {
        const std::vector<std::string_view> words = Words(text, 4);
        const std::optional<int> orientation =
            words.size() >= 3 ? WordInt(words[2]) : std::optional<int>();
        if (!orientation)
        {
            AddNote(Note("record header without a type name and orientation skipped: %.40s",
                         text.c_str()));
            // Closes the record, so that the points following a bad header are not added to the
            // record before it.
            open_ = false;
            return;
        }
        current_ = PasRecord{};
        current_.typeName = std::string(words[1]);
        if (current_.typeName.size() > kPasMaxNameChars)
        {
            AddNote(Note("type name %.39s... cut to %zu characters", current_.typeName.c_str(),
                         kPasMaxNameChars));
            current_.typeName.resize(kPasMaxNameChars);
        }
        current_.orientation = *orientation;
        zeroPoints_ = 0;
        open_ = true;
    }

    void Point(const std::string& text)
    {
        if (!open_)
        {
            AddNote(Note("point without a record header skipped: %.40s", text.c_str()));
            return;
        }
        // The key word and six numbers; anything after them on the line is ignored.
        const std::vector<std::string_view> words = Words(text, 7);
        PasPoint point;
        int* fields[] = {&point.column, &point.height,  &point.area,
                         &point.volume, &point.xOffset, &point.yOffset};
        for (std::size_t i = 0; i < 6; ++i)
        {
            const std::optional<int> value =
                i + 1 < words.size() ? WordInt(words[i + 1]) : std::optional<int>();
            // One missing or unreadable number drops the whole point, so a stored point has all
            // six values from the file.
            if (!value)
            {
                AddNote(Note("point of %s without six numbers skipped", current_.typeName.c_str()));
                return;
            }
            *fields[i] = *value;
        }
        if (current_.points.size() >= kPasMaxPoints)
        {
            AddNote(Note("record %s holds more than %zu points: point at column %d cut",
                         current_.typeName.c_str(), kPasMaxPoints, point.column));
            return;
        }
        if (point.volume == 0)
            ++zeroPoints_;
        current_.points.push_back(point);
    }

    void End()
    {
        if (!open_)
            return;
        // Two or more kept points with volume 0 mark the type by turning the first letter of its
        // name into "z". The lookup by name ignores that letter, so the record can still be found.
        if (zeroPoints_ >= 2)
        {
            if (!current_.typeName.empty())
                current_.typeName.front() = 'z';
            ++read_.table.zeroTypes;
        }
        read_.table.records.push_back(std::move(current_));
        current_ = PasRecord{};
        open_ = false;
    }

    PasRecordsRead read_;
    PasRecord current_;
    int zeroPoints_ = 0;
    bool open_ = false;
};

} // namespace

PasRecordsRead ParsePasRecords(std::string_view text)
{
    Reader reader;
    std::size_t at = 0;
    while (at < text.size())
    {
        if (reader.Full())
        {
            reader.AddNote(
                Note("more than %zu records: the rest of the file is not read", kPasMaxRecords));
            break;
        }
        // A last line without a line end runs to the end of the text.
        const std::size_t lineEnd = text.find('\n', at);
        const std::size_t end = lineEnd == std::string_view::npos ? text.size() : lineEnd + 1;
        // A line is read in pieces, each a line of its own, as a fixed line
        // buffer reads it.
        const std::size_t pieceEnd = std::min(end, at + kPasLineChars);
        reader.Line(text.substr(at, pieceEnd - at));
        at = pieceEnd;
    }
    return reader.Take();
}

const PasRecord* FindPasRecord(const PasRecordTable& table, std::string_view typeName,
                               int orientation)
{
    // An exact match comes first: the same orientation and the same name from the fourth character
    // on. The first such record in file order wins.
    const std::string_view wanted = FromFourth(typeName);
    for (const PasRecord& record : table.records)
        if (record.orientation == orientation && FromFourth(record.typeName) == wanted)
            return &record;

    // Integer division drops to the quarter turn towards zero: 135 becomes 90 and 45 becomes 0.
    const int quarter = orientation / 90 * 90;
    // The two sizes are read from the fourth and ninth characters: "smo0120x0080" gives 120 and
    // 80.
    const std::int64_t width = NameNumber(typeName, 3);
    const std::int64_t height = NameNumber(typeName, 8);
    const PasRecord* nearest = nullptr;
    const PasRecord* anyOrientation = nullptr;
    Wide best = 0;
    for (const PasRecord& record : table.records)
    {
        if (record.orientation != quarter)
        {
            // Each such record replaces the one before, so the last in the file remains. It is
            // used only when no record has the quarter orientation.
            if (!record.typeName.empty() && record.typeName.front() == '*')
                anyOrientation = &record;
            continue;
        }
        const Wide dw = NameNumber(record.typeName, 3) - width;
        const Wide dh = NameNumber(record.typeName, 8) - height;
        // The second size weighs ten times as much: 3 off in width gives 9, 1 off in height gives
        // 10, so the former is nearer. On a tie the earlier record stays.
        const Wide distance = dw * dw + 10 * dh * dh;
        if (nearest == nullptr || distance < best)
        {
            nearest = &record;
            best = distance;
        }
    }
    return nearest != nullptr ? nearest : anyOrientation;
}

void ApplyPasRecords(const PasRecordTable& table, std::string_view typeName, int orientation,
                     int column, PasValues& values)
{
    if (column <= 0 || column >= kPasImageColumns)
        return;
    const PasRecord* record = FindPasRecord(table, typeName, orientation);
    if (record == nullptr || record->points.empty())
        return;
    const std::vector<PasPoint>& points = record->points;
    // Finds the first point at or beyond the column. Points are kept in file order, so this relies
    // on the file listing them by ascending column.
    std::size_t i = 0;
    while (i < points.size() && points[i].column < column)
        ++i;
    // Beyond the last point, the line through the last two points is carried on. With points at
    // 100 and 200 and column 250, dLo is 150 and dHi is -50, so areas 10 and 20 give 25.
    if (i == points.size())
        i = points.size() - 1;

    Wide height = 0, area = 0, volume = 0, x = 0, y = 0;
    // At or before the first point, or with a single point, its values are taken unchanged.
    if (i == 0)
    {
        const PasPoint& p = points[0];
        height = p.height;
        area = p.area;
        volume = p.volume;
        x = 10 * static_cast<Wide>(p.xOffset);
        y = 10 * static_cast<Wide>(p.yOffset);
    }
    else
    {
        const PasPoint& lo = points[i - 1];
        const PasPoint& hi = points[i];
        const Wide dLo = static_cast<Wide>(column) - lo.column;
        const Wide dHi = static_cast<Wide>(hi.column) - column;
        const Wide t = dLo + dHi;
        if (t == 0)
            return;
        // Each point is weighted by the distance to the other one. For column 125 between 100 and
        // 200, areas 400 and 800 give (400 * 75 + 800 * 25) / 100 = 500.
        auto weighted = [&](int a, int b) { return a * dHi + b * dLo; };
        area = weighted(lo.area, hi.area) / t;
        volume = weighted(lo.volume, hi.volume) / t;
        // Not the same as weighted() once the division truncates: heights 10 and 20 at column 125
        // give 20 - 7 = 13, where weighted() would give 12.
        height = hi.height + (static_cast<Wide>(lo.height) - hi.height) * dHi / t;
        // Multiplying by 10 before dividing keeps one more digit: offsets 1 and 2 at column 125
        // give 12, not 10.
        x = 10 * weighted(lo.xOffset, hi.xOffset) / t;
        y = 10 * weighted(lo.yOffset, hi.yOffset) / t;
    }

    // Above 5000 the value is a divisor relative to 10000: quantity 200 with 8000 becomes 250. Up
    // to 5000 a tenth of it is subtracted: 200 with 500 becomes 150. Zero leaves the quantity
    // alone.
    auto scaled = [](int quantity, Wide value) -> int
    {
        if (value == 0)
            return quantity;
        if (value > 5000)
            return Saturate(static_cast<Wide>(quantity) * 10000 / value);
        return Saturate(quantity - value / 10);
    };
    values.area = scaled(values.area, area);
    values.volume = scaled(values.volume, volume);
    // The height is corrected by subtraction whatever the size of the value, unlike area and
    // volume.
    values.height = Saturate(values.height - height / 10);
    values.x = Saturate(values.x - x);
    values.y = Saturate(values.y - y);
}
