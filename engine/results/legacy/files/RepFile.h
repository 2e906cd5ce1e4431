#pragma once
// The board result file "rep/zqx%03d.rep" with its developer copy and 2-D
// file, and its reading back into the store. The format is read again by the
// report graphs, the GUI and the report replay, so it is kept to the
// character.

#include "engine/results/ResultRecord.h"

#include <optional>
#include <string>
#include <vector>

// Writes the board result file `path` ("w": whole, "a": appended) for the
// first `count` committed records (all for 0 or less); -1 when less than 2
// MB are free or the file cannot be written, else the records gone through.
int save_offset_report(const std::string& path, const char* mode, int count);
// Reads a board result file back into the store's slots; the lines read, or
// -1 (missing file, a board name that names no board, a board that cannot be
// loaded).
int read_rep_file(const std::string& path);

namespace kyv::results
{

// The values of a report's header line.
struct RepHeaderValues
{
    std::string board;
    std::string operatorName;
    std::string dateTime;
    std::string barcode;
    int line = 0;
    std::string version;
    int orientation = 0; // the "y" configuration value
    int cycleTime = 0;
    std::string slope;
};
RepHeaderValues CurrentRepHeader();
// "Board: ..." with the slope text (main file) or without it (developer copy
// and 2-D file).
std::string RepHeaderLine(const RepHeaderValues& values, bool withSlope);

// One line of a report read back.
struct RepLine
{
    std::string name;
    int area = 0;
    int volume = 0;
    int x = 0; // microns, oriented
    int y = 0;
    int height = 0;
    int flags = 0;
};
struct RepText
{
    std::string board;
    int orientation = 0;
    std::vector<RepLine> lines;
};
// The header and location lines of a report's text, bounded (at most
// `maxLines` location lines; the first line read to 200 characters, the
// others to 180). The orientation value swaps and negates X and Y (0x1 or
// 0x4 swap, 0x2 negates Y, 0x8 negates X).
RepText ParseRepText(const std::string& text, std::size_t maxLines);
// A report's text as read (at most 256 MB); none when it cannot be opened.
std::optional<std::string> ReadRepText(const std::string& path);

} // namespace kyv::results
