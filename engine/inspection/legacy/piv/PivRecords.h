#pragma once
// Position-in-view records: per device type and orientation, a grid of
// position and presence corrections measured at known places of the camera's
// field of view. The component corrections look the current component's
// record up and interpolate its correction at the component's image place.
// The records live in one table of the process, guarded by its own lock.

#include <array>
#include <string>
#include <vector>

constexpr int kPivMaxRecords = 100;
constexpr int kPivGridSide = 15;
constexpr int kPivGridCells = kPivGridSide * kPivGridSide;
constexpr std::size_t kPivTypeNameChars = 51;

struct PivRecord
{
    std::string typeName;
    int angle = 0;
    int key1 = 0;
    int key2 = 0;
    int columns = 0;
    int rows = 0;
    std::array<int, kPivGridSide> columnX{};
    std::array<int, kPivGridSide> rowY{};
    std::array<int, kPivGridCells> dx{};
    std::array<int, kPivGridCells> dy{};
    std::array<int, kPivGridCells> presence{};
};

struct PivTable
{
    std::vector<PivRecord> records;
    // Set when the file had a "P" line: the presence grids are in use.
    bool presenceInUse = false;
};

// A correction worked on wider than int (the files' values are any ints),
// held to int.
int piv_held_to_int(double value);

// Replaces the table (the file reader's result); forgets which paste
// comparisons were logged.
void set_piv_table(PivTable table);
PivTable piv_table();

void set_piv_value(int value);
int get_piv_value();
// An "m <mode>" line of a records file or test script sets the mode; a line
// without a number leaves it.
void set_piv_value_from_line(const char* line);

// key 1: first letter x 256 + (angle mod 180) / 10; key 2: the first 20
// characters of the name, zero-padded, read as five little-endian 32-bit
// ints v0..v4: v4 x v3 x v2 x 1729 + v1 x v0 x 3 + ((angle mod 180) / 10) x
// 137, wrapping at 32 bits.
void make_piv_keys(const std::string& name, int angle, int* key1, int* key2);

// W x H read as "%dx%d" after the name's third character; 0 when absent.
double paste_area_of_type(const std::string& name);

// The 3 x 3 weighted smoothing of the columns x rows area at (x0, y0) of
// src (stride values per row) into dst; the area's border is copied.
void smooth_int_grid(const int* src, int x0, int y0, int columns, int rows, int* dst, int stride);
// Every value of the columns x rows area (stride 15) less its centre value.
void subtract_centre_value(int* grid, int columns, int rows);

// Smooths (centres) every grid of the given records.
void smooth_piv_records(std::vector<PivRecord>& records);
void centre_piv_records(std::vector<PivRecord>& records);

// The correction at image place (x, y): the record index, -1 no record for
// the name, -2 no records, -3 position-in-view mode below 0. The outputs are
// 0 unless a record is found.
int piv_lookup(const std::string& name, int x, int y, int angle, int* dx, int* dy, int* presence,
               int verbose);
// The same over a given table (the lookup's work, for callers holding one).
int piv_lookup_in(const PivTable& table, int mode, const std::string& name, int x, int y, int angle,
                  int* dx, int* dy, int* presence, int verbose);
