#pragma once
// The factory host's panel file: the board checksum (PCB_DATA), the panel's
// layout (PCB_DESCRIPTION) and one status per single circuit (SC, row by
// row). Read, every element of each name anywhere in the document counts,
// the last one winning; written, NoRows x NoColumns SC elements carry one
// character of the panel text each. Paths are Windows-style.

#include <cstdint>
#include <optional>
#include <string>

struct EpcPanelValues
{
    // The statuses of the SC elements as decimal numbers, one after the
    // other (-1 for an SC without a number); nothing when there is no SC.
    std::optional<std::string> panelInfo;
    std::optional<int> checkSum;
    std::optional<int> noSingleCircuits;
    std::optional<int> noRows;
    std::optional<int> noColumns;
    std::optional<int> sc1X;
    std::optional<int> sc1Y;
};

struct EpcPanelLayout
{
    std::string panelInfo;
    int checkSum = 0;
    int noSingleCircuits = 0;
    int noRows = 0;
    int noColumns = 0;
    int sc1X = 0;
    int sc1Y = 0;
};

// Bounds: the single circuits a file written here may hold, the SC
// elements a read takes, and the size of a file read.
inline constexpr std::int64_t kMostSingleCircuits = 100000;
inline constexpr std::uint64_t kLargestEpcFile = 32u << 20;

// Text to number: `fallback` for an empty text or one that does not begin
// with a decimal integer (blanks skipped, a sign allowed); number to text:
// its decimal text.
int EpcTextToNumber(const std::string& text, int fallback);
std::string EpcNumberToText(int value);

// False when the file does not exist. A file that is not well-formed XML
// (or declares entities, or is too large) gives true with no value.
bool ReadEpcPanelFile(const std::string& path, EpcPanelValues& values);

// True when the rows, the columns and their product each lie within
// 0..kMostSingleCircuits.
bool IsEpcLayoutInBounds(const EpcPanelLayout& layout);

// Writes `newPath` whole (temp-then-rename), then removes `origPath` when it
// is another file. False, with both files as they were, when the layout is
// out of bounds or the new file cannot be written.
bool WriteEpcPanelFile(const std::string& origPath, const std::string& newPath,
                       const EpcPanelLayout& layout);
