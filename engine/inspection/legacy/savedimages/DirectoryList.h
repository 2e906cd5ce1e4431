#pragma once
// The directory command file of the saved-image runs: each line, by its
// first letter, sets a run's settings or inspects the images of one folder
// (d) or of every folder a list names (b); the presence statistics of all
// of them are plotted and summarised at the end.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Lines are read up to this many characters; a longer one is cut (logged).
inline constexpr std::size_t kDirectoryListLineChars = 100;

// One line: its letter, and the numbers and words its letter takes (a line
// whose values do not read keeps none of them).
struct DirectoryListLine
{
    char letter = 0;
    std::vector<int> numbers;
    std::vector<std::string> words;
};

// The line read by its letter's layout; nothing for an empty line.
std::optional<DirectoryListLine> parse_directory_list_line(std::string_view line);

// Runs the list file (or, when empty, the one asked for); the number of
// directories opened.
int multiple_directory_inspection(const std::string& listFile);
