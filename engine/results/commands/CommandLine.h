#pragma once
// One line of the command file, split the way the commands read it: the
// first character selects the command, the second and third words are its
// arguments, the text after the first word is its rest.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kyv::commands
{

// The longest line the command file holds; the rest of a longer line is
// dropped.
inline constexpr std::size_t kCommandLineChars = 379;

struct CommandLine
{
    // The line as run (without its line end).
    std::string text;
    char letter = 0;
    // Every word, the command word first.
    std::vector<std::string> words;
    // The second and third words; empty when absent.
    std::string first;
    std::string second;
    // The text after the first word, leading spaces skipped.
    std::string rest;
    // The arguments read as decimal integers (0 when absent, not a number
    // or out of range).
    int firstValue = 0;
    int secondValue = 0;

    // Word `index`, empty when absent.
    const std::string& Word(std::size_t index) const;
};

// The line's command; nothing for a line whose first character is below '!'
// (empty, a space or a control character first).
std::optional<CommandLine> ParseCommandLine(std::string_view line);

// The leading decimal integer of a word (sign allowed), 0 when there is none
// or it does not fit.
int LeadingInteger(std::string_view word);

} // namespace kyv::commands
