/*
 * Converts knob values between text and typed form for the rows of a knob table. The flag, number
 * and escape parsers refuse unreadable text with an empty result or false instead of guessing a
 * value. FlagText and EscapedText write forms that ParseFlag and ParseEscapedText read back.
 */
#include "platform/sim/knobs/KnobValues.h"

#include <charconv>

namespace kyv::sim
{

std::optional<bool> ParseFlag(std::string_view text)
{
    // The spellings match exactly: "On" or " 1" is refused.
    if (text == "1" || text == "on" || text == "true")
        return true;
    if (text == "0" || text == "off" || text == "false")
        return false;
    return std::nullopt;
}

std::string FlagText(bool on)
{
    return on ? "1" : "0";
}

std::optional<long long> ParseWhole(std::string_view text, long long low, long long high)
{
    long long value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars takes no leading plus, so it is stepped over first.
    if (first != last && *first == '+')
        ++first;
    const auto [end, error] = std::from_chars(first, last, value);
    // Requiring end to reach last refuses "12x"; a lone "+" or empty text leaves first equal to
    // last, and an overflow shows in error.
    if (first == last || error != std::errc() || end != last || value < low || value > high)
        return std::nullopt;
    return value;
}

bool ParseDecimalList(std::string_view text, std::span<int> values, int maximum)
{
    std::size_t start = 0;
    for (std::size_t index = 0;; ++index)
    {
        const std::size_t comma = text.find(',', start);
        const std::string_view word = text.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        int value = 0;
        const auto [stop, failure] = std::from_chars(word.data(), word.data() + word.size(), value);
        // The index test comes first, so a surplus word never writes past values; a trailing comma
        // gives an empty word, which fails.
        if (index >= values.size() || word.empty() || failure != std::errc() ||
            stop != word.data() + word.size() || value < 0 || value > maximum)
            return false;
        // Earlier slots stay written when a later word is refused, so values is usable only on
        // true.
        values[index] = value;
        // "3,5" fills two slots and fails for three.
        if (comma == std::string_view::npos)
            return index + 1 == values.size();
        start = comma + 1;
    }
}

std::vector<std::string_view> ValueWords(std::string_view text)
{
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < text.size())
    {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
            ++at;
        std::size_t end = at;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t')
            ++end;
        // Trailing blanks leave end equal to at, which would otherwise add an empty word.
        if (end > at)
            words.push_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

std::optional<std::string> ParseEscapedText(std::string_view text)
{
    std::string out;
    for (std::size_t at = 0; at < text.size(); ++at)
    {
        if (text[at] != '\\')
        {
            out += text[at];
            continue;
        }
        if (++at == text.size())
            return std::nullopt;
        switch (text[at])
        {
        case 'r':
            out += '\r';
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case '\\':
            out += '\\';
            break;
        case 'x':
        {
            unsigned value = 0;
            const char* first = text.data() + at + 1;
            // Both digits must exist before from_chars reads up to first + 2.
            if (text.size() - at - 1 < 2)
                return std::nullopt;
            const auto [end, error] = std::from_chars(first, first + 2, value, 16);
            if (error != std::errc() || end != first + 2)
                return std::nullopt;
            out += static_cast<char>(value);
            // The loop's own step then moves past the second digit.
            at += 2;
            break;
        }
        default:
            return std::nullopt;
        }
    }
    return out;
}

std::string EscapedText(std::string_view text)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (const char c : text)
    {
        // char may be signed; as unsigned, 0xe9 shifts to digit index 14, not a negative one.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\')
            out += "\\\\";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (byte < 0x20 || byte > 0x7e)
            out += std::string("\\x") + kDigits[byte >> 4] + kDigits[byte & 15];
        else
            out += c;
    }
    return out;
}

} // namespace kyv::sim
