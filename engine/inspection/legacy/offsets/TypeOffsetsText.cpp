/*
 * Turns the text of the offset file into records, one line at a time. The first character of a
 * line selects its kind: 't' and 'T' are records, 'e' sets wantExtended and 'x' ends the reading.
 * A bad line is put into the refusals with its number and the reading goes on, so one mistake does
 * not cost the other records.
 */
#include "engine/inspection/legacy/offsets/TypeOffsetsText.h"

#include <charconv>

namespace
{

std::string_view TypeOffsetsNextLine(std::string_view& text)
{
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The last line may lack its newline; then the whole rest is removed, which ends the caller's
    // loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

// A "t" or "T" line: a word, the name and the four offsets.
std::optional<TypeOffsetRecord> TypeOffsetsRecord(std::string_view line, std::string& refusal)
{
    const std::vector<std::string_view> words = line_words(line);
    // Words after the sixth are ignored, so a line may end in a remark.
    if (words.size() < 6)
    {
        refusal = "a record without its name and four offsets";
        return std::nullopt;
    }
    if (words[1].size() > kTypeOffsetNameChars)
    {
        refusal = "a type name longer than 23 characters";
        return std::nullopt;
    }
    TypeOffsetRecord r;
    r.name = std::string(words[1]);
    // The order is that of the file: "t c12 2 -1 0 3" gives x0 = 2, y0 = -1, x90 = 0 and y90 = 3.
    int* const values[] = {&r.x0, &r.y0, &r.x90, &r.y90};
    for (std::size_t i = 0; i < 4; ++i)
    {
        const std::optional<int> v = leading_int(words[2 + i]);
        if (!v)
        {
            refusal = "an offset that is no whole number within an int";
            return std::nullopt;
        }
        *values[i] = *v;
    }
    return r;
}

} // namespace

std::vector<std::string_view> line_words(std::string_view line)
{
    // The words are views into the caller's text and are valid only as long as it is.
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size())
    {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        // Blanks at the end of the line leave an empty run, which is not a word.
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

std::optional<int> leading_int(std::string_view word)
{
    const char* first = word.data();
    const char* last = word.data() + word.size();
    // std::from_chars accepts a minus sign but no plus sign, so the plus is skipped first.
    if (first != last && *first == '+')
        ++first;
    int value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // Text after the digits is allowed: "12abc" gives 12. A word without leading digits or a
    // number beyond the int range gives no value.
    if (error != std::errc{} || end == first)
        return std::nullopt;
    return value;
}

TypeOffsetsRead read_type_offsets_text(std::string_view text)
{
    TypeOffsetsRead read;
    int lineNumber = 0;
    // Reading stops quietly at the record limit; refused lines do not count toward it.
    while (!text.empty() && static_cast<int>(read.records.size()) < kMaxTypeOffsetRecords)
    {
        const std::string_view line = TypeOffsetsNextLine(text);
        // Counted before any line is skipped, so a refusal names the line's true position in the
        // file.
        ++lineNumber;
        if (line.size() > kTypeOffsetLineChars)
        {
            read.refusals.push_back("line " + std::to_string(lineNumber) +
                                    ": longer than 79 characters");
            continue;
        }
        if (line.empty())
            continue;
        // Only the first character counts. A line with another one, a leading blank included, is
        // passed over without a refusal.
        const char key = line[0];
        if (key == 'x')
            break;
        std::string refusal;
        if (key == 't' || key == 'T')
        {
            std::optional<TypeOffsetRecord> r = TypeOffsetsRecord(line, refusal);
            if (r)
            {
                read.records.push_back(std::move(*r));
                if (key == 'T')
                    read.extendedRecords += 1;
            }
        }
        else if (key == 'e')
        {
            const std::vector<std::string_view> words = line_words(line);
            const std::optional<int> n =
                words.size() >= 2 ? leading_int(words[1]) : std::optional<int>{};
            // With several 'e' lines the last valid one holds.
            if (n)
                read.wantExtended = *n;
            else
                refusal = "an 'e' line without its number";
        }
        if (!refusal.empty())
            read.refusals.push_back("line " + std::to_string(lineNumber) + ": " + refusal);
    }
    return read;
}
