#pragma once
// Numbers of the calibration text files, read the way "%d" and "%lf" read
// them, without their undefined cases: a value that does not fit the type is
// no value.

#include <charconv>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Reads one number from the front of text: blanks skipped, an optional sign,
// the longest number taken and what follows left in text for the next value.
// Nothing (text unchanged) when no number stands there or it does not fit T.
template <typename T> std::optional<T> ReadTextNumber(std::string_view& text)
{
    std::size_t start = 0;
    while (start < text.size() &&
           (text[start] == ' ' || (text[start] >= '\t' && text[start] <= '\r')))
        ++start;
    const char* first = text.data() + start;
    const char* last = text.data() + text.size();
    // A leading "+" reads as scanf reads it; "+-" is no number.
    if (last - first > 1 && first[0] == '+' && first[1] != '-')
        ++first;
    T value{};
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc())
        return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return value;
}

// What follows a record's key word ("%*s"): the blanks before the first
// word and the word itself skipped.
inline std::string_view TextAfterKeyWord(std::string_view line)
{
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t')
        ++i;
    return line.substr(i);
}

// Takes the next line off the front of text, without its line end (and a
// carriage return before it).
inline std::string_view NextTextLine(std::string_view& text)
{
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

// The text of a file, read up to one byte past maxBytes so that the caller
// can refuse a larger file without holding it whole; nothing when it cannot
// be opened.
std::optional<std::string> ReadFileUpTo(const std::filesystem::path& path, std::size_t maxBytes);
