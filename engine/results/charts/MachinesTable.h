#pragma once
// The process widths of the placement machines and stencils, from
// "machines.pws" in the working folder: lines beginning with "m" hold a key
// word, the name and up to eight numbers, the first two the process widths
// in X and Y (microns). The table is read once, on first use.

#include <cstddef>
#include <string>
#include <vector>

namespace kyv::results
{

inline constexpr std::size_t kMostMachines = 100;
inline constexpr std::size_t kMachineNameRoom = 19;
// A width the line does not give.
inline constexpr int kDefaultProcessWidth = 200;
// The widths of a name the table does not hold.
inline constexpr int kUnknownProcessWidth = 400;

struct MachineProcessWidths
{
    std::string name;
    int widthX = kDefaultProcessWidth;
    int widthY = kDefaultProcessWidth;
};

// The entries of the file's lines: at most kMostMachines, names cut to
// kMachineNameRoom characters; a line without a name is skipped, a number
// that does not fit an integer ends that line's numbers.
std::vector<MachineProcessWidths> ParseMachinesTable(const std::vector<std::string>& lines);

// Forgets the table read (tests; the next look-up reads the file again).
void ForgetMachinesTable();

} // namespace kyv::results

// The table index of `name`, its widths into widthX and widthY; -1 with both
// 400 when the table does not hold it (or there is no file).
int get_machine_pws_values(const std::string& name, int& widthX, int& widthY);
