#pragma once
// The board's pad table (cad/<board>.tpp): for some device types, the pads
// under and beside a component of the type, relative to its centre, with
// their size, name and class code. Loaded with the board program; read by
// the pad classification and by the box widening of the board scan.

#include <array>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kMaxPadTypes = 1000;
inline constexpr int kMaxPads = 10000;

struct PadType
{
    int firstPad = 0;
    int padCount = 0;
    int orientation = -1;
    int extentWidth = 0;  // microns, 0 until extend_image computes it
    int extentHeight = 0; // microns
    std::array<char, 40> name{};
};

struct Pad
{
    int x = 0, y = 0;   // centre from the component centre, microns
    int dx = 0, dy = 0; // half sizes, microns, bias included
    int enabled = 0;
    std::array<char, 40> name{};
    std::array<char, 4> classCode{};
};

struct PadTable
{
    std::vector<Pad> pads;
    std::vector<PadType> types;
    int bias = 0;
    std::string lastPath; // the file load_pad_table read last; empty before the first
};

// The engine's table (the board load writes it; the scan thread reads it).
PadTable& pad_table();

// Reads a .tpp text into the table (emptied first): the number of pads.
// Names over 39 characters and class codes over 3 are cut and logged.
int parse_pad_table(std::istream& in, PadTable& table, const std::string& path);
// The file: its pad count; a file that does not open leaves the table.
int read_pad_table(const std::string& path);
// "cad/<board>.tpp": -1 when that file was loaded last, else read_pad_table.
int load_pad_table();
// The first type of that name and orientation: its index and pad range;
// -1 when none.
int find_pad_type(std::string_view name, int orientation, int* firstPad, int* padCount);
// Widens the box to the type's pad extent, centred on the box: bit 1 the
// width grew, bit 2 the height; 0 for no pad type or a split row (a name
// with "_").
int extend_image(std::string_view type, int orientation, std::string_view component, int* x1,
                 int* y1, int* x2, int* y2);
// An X over the pad's box for a component centred at (cx, cy).
void draw_pad_box(const Pad& pad, int cx, int cy, int colour);
// The pad's box in pixels for a component centred at (cx, cy).
void pad_box_pixels(const Pad& pad, int cx, int cy, int* x1, int* y1, int* x2, int* y2);
