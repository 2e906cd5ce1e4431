#pragma once
// The calibrated laser line array: up to 32 straight lines across the
// camera's field (y = slope x + intercept, image pixels), the table-ready flag and the maximum
// laser retest count, and their text file "data/laser_lines.txt". One process-wide table under its
// own lock: the start-up, the calibration requests and the inspectors reach it from different
// threads.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* kLaserLinesFile = "data/laser_lines.txt";
inline constexpr int kMaxLaserLines = 32;
// Lines of the file are read up to this many characters; a longer line is
// no record.
inline constexpr std::size_t kLaserLineMaxLineLength = 255;
// Slopes and intercepts beyond this are no line of the image (and would not
// fit the file's line when written).
inline constexpr double kLaserLineLargestValue = 1e9;
// Larger files are refused whole.
inline constexpr std::size_t kLaserLinesMaxFileBytes = 1024u * 1024;

struct LaserLine
{
    double slope = 0.0;
    double intercept = 0.0;
};

struct LaserLineTable
{
    int count = 0;
    std::array<LaserLine, kMaxLaserLines> lines{};
};

struct LaserLinesRead
{
    int maxRetest = 0;
    // Lines that were refused or cut, for the log.
    std::vector<std::string> notes;
};

// Reads the file's text into table: the count from the "c" line (bounded to
// 0..32), the "l" lines into the next entries while fewer than 32 were
// taken (entries without a line keep what they held), the "m" value.
LaserLinesRead ParseLaserLines(std::string_view text, LaserLineTable& table);
std::string FormatLaserLines(const LaserLineTable& table, int maxRetest);

// count 0, every entry 0, the table ready.
void reset_laser_line_measures();
// Writes table and the retest count to path (temp-then-rename); false when
// it could not be written.
bool write_laser_lines(const char* path, const LaserLineTable& table);
// Reads path into table: count 0 first; when the file cannot be read nothing
// else changes; otherwise the table becomes ready and the retest count the
// file's (0 without one). 0, or -1 when not read.
int load_laser_lines(const char* path, LaserLineTable& table);

// The engine's one table, as a copy, and its replacement.
LaserLineTable laser_line_table();
void set_laser_line_table(const LaserLineTable& table);
int load_global_laser_lines(const char* path);

int get_laser_line_measure_count();
// The mean slope of the table's lines (0 without lines).
double get_laser_line_mean();
void set_max_laser_retest(int n);
int get_max_laser_retest();
int get_laser_table_ready();
