#pragma once
// The PAS layout file (cad/<board>.past) as read text: the Layout line's
// copy count and pitch, and the scan blocks by location name. Reading is
// separate from the board so that any input can be checked on its own: the
// reader bounds the line length, the number of names and the copy count,
// and never throws.

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

struct PasLayoutBlock
{
    // Location names in file order (the second word of each line).
    std::vector<std::string> names;
    // The Layout values in force at the block's "end_scan" line: the copies
    // of this block are made with them.
    int copyCount = 0;
    int pitch = 0;
};

struct PasLayoutFile
{
    // A Layout line with numbers that are not decimal integers, or a count
    // out of range: no plan is made from the file.
    bool refused = false;
    // The values of the file's last Layout line; 0 without one.
    int copyCount = 0;
    int pitch = 0;
    std::vector<PasLayoutBlock> blocks;
};

inline constexpr std::size_t kPasLayoutMaxLine = 1023;
// More copies than a sensor has useful columns make no sense; the bound
// keeps a hostile count from filling the board.
inline constexpr int kPasLayoutMaxCopies = 1000;
inline constexpr std::size_t kPasLayoutMaxNames = 100000;
// All blocks' locations times their copy counts: what a layout may add to
// the board (a calibration uses a few hundred).
inline constexpr std::size_t kPasLayoutMaxLocationCopies = 100000;

// Reads the whole stream. `logStem` names the log lines of skipped input.
PasLayoutFile ParsePasLayout(std::istream& in, const char* logStem);
