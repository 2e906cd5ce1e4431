#pragma once
// Which sides of a leaded part its SOIC inspection takes as the two lead
// rows at a board orientation, the middle leads each row skips, and the one
// side a single-row part shows.

#include <array>

// Bits of the orientation code.
inline constexpr int kSoicRowsHorizontal = 1; // the rows run along x
inline constexpr int kSoicEastWestSide = 2;   // the rows are the east and west leads

// From the current type's lead counts (north, south, east, west): the two
// rows' lead counts (first, second) and the orientation code. An
// orientation that is not a multiple of 90 takes the east or west side.
int get_soic_sides_for_orientation(int ori, std::array<int, 2>& counts);
// The same from given lead counts.
int soic_sides_for(const std::array<int, 4>& leadSides, int ori, std::array<int, 2>& counts);

// procs 3: 0-100 both rows skip this many middle leads, 101-200 only the
// first row (value modulo 100), above 200 only the second; below 0 none.
void get_soic_skip_counts(int procs3, int* skip1, int* skip2);

// The single row of a one-row part: the first of north (0), south (180),
// east (90), west (270) with leads, its count, the row's board angle and its
// side letter ('n' 0, 'e' 90, 's' 180, 'w' 270; 'n' for any other angle).
struct SingleSoicSide
{
    int count = 0;
    int angle = 0;
    char letter = 'n';
};
SingleSoicSide single_soic_side(const std::array<int, 4>& leadSides, int ori);
