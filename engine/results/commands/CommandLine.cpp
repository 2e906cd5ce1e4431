/*
 * Turns one raw line into a CommandLine: ParseCommandLine trims it, rejects it or splits it into
 * words, then derives the argument fields from those words. Word answers empty text for a missing
 * argument and LeadingInteger reads empty text as 0, so a line with too few arguments needs no
 * branch of its own.
 */
#include "engine/results/commands/CommandLine.h"

#include <charconv>

namespace kyv::commands
{
namespace
{

bool IsCommandSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

const std::string& CommandLine::Word(std::size_t index) const
{
    // Static because the function returns a reference: a plain local would be gone by the time the
    // caller reads it.
    static const std::string none;
    return index < words.size() ? words[index] : none;
}

int LeadingInteger(std::string_view word)
{
    std::size_t at = 0;
    // std::from_chars takes a minus sign but not a plus, so the plus is stepped over by hand.
    if (at < word.size() && word[at] == '+')
        ++at;
    int value = 0;
    // Conversion stops at the first non-digit, so "12ab" gives 12.
    const auto [stop, error] = std::from_chars(word.data() + at, word.data() + word.size(), value);
    return error == std::errc() ? value : 0;
}

std::optional<CommandLine> ParseCommandLine(std::string_view line)
{
    line = line.substr(0, kCommandLineChars);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    // Without the cast, bytes above 127 would be negative where char is signed and the line would
    // be skipped.
    if (line.empty() || static_cast<unsigned char>(line.front()) < '!')
        return std::nullopt;
    CommandLine command;
    command.text = std::string(line);
    command.letter = line.front();
    std::size_t at = 0;
    while (at < line.size())
    {
        while (at < line.size() && IsCommandSpace(line[at]))
            ++at;
        const std::size_t start = at;
        while (at < line.size() && !IsCommandSpace(line[at]))
            ++at;
        if (at > start)
            command.words.emplace_back(line.substr(start, at - start));
    }
    // For "r 5 abc" first is "5", second is "abc" and rest is "5 abc"; the values become 5 and 0.
    command.first = command.Word(1);
    command.second = command.Word(2);
    std::size_t restAt = line.find_first_of(" \t");
    if (restAt != std::string_view::npos)
    {
        restAt = line.find_first_not_of(" \t", restAt);
        if (restAt != std::string_view::npos)
            command.rest = std::string(line.substr(restAt));
    }
    command.firstValue = LeadingInteger(command.first);
    command.secondValue = LeadingInteger(command.second);
    return command;
}

} // namespace kyv::commands
