#pragma once
// The process capability parameters of data/cpk_data.prm: the switch, the
// boards between two saves of the records, the tolerance widths (20 micron
// units) and the board map's band thresholds of its ten display modes.

#include <array>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kCpkModes = 10;
inline constexpr const char* kCpkParameterFile = "data/cpk_data.prm";

struct CpkParameters
{
    int doCpk = 1;
    int cycle = 8;
    int xPw = 15;
    int yPw = 15;
    std::array<int, kCpkModes> lower{5, 2, 2, 2, 2, 5, 2, 2, 2, 2};
    std::array<int, kCpkModes> upper{10, 4, 4, 4, 4, 10, 4, 4, 4, 4};
};

// The process's parameters (the defaults until loaded).
CpkParameters cpk_parameters();
void set_cpk_parameters(const CpkParameters& parameters);

// Applies the file's "p", "l" and "u" lines (read from their third
// character) to parameters; a line without all its values, or with a value
// outside the range the figures can use, changes nothing.
void parse_cpk_parameters(const std::vector<std::string>& lines, CpkParameters& parameters);
// The file's six lines.
std::string format_cpk_parameters(const CpkParameters& parameters);

// Reads data/cpk_data.prm into the process's parameters (the defaults kept
// when it is missing); writes it (temp-then-rename).
void load_cpk_parameters();
int save_cpk_parameters();
