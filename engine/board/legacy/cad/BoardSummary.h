#pragma once
// Queries over the placement table and its files: bounds, device counts and
// the board summary, the check against the view file, the types of a
// placement file, the image folders per type, and the CAD remake hook.

#include <string>
#include <vector>

namespace kyv::cad
{

// The distinct types, part numbers and shapes of a placement file's device
// lines (at most 199 each, each at most 23 characters).
struct PlacementTypeLists
{
    std::vector<std::string> types;
    std::vector<std::string> partNumbers;
    std::vector<std::string> shapes;
    int lines = 0;
    int cut = 0; // texts cut to 23 characters or left out of a full list
};

// Adds the type, part number and shape of one line that begins with 'd'.
void ScanPlacementTypeLine(const std::string& line, PlacementTypeLists& lists);
// Forgets the file scanned last (tests, and a board whose file changed).
void forget_type_in_plx_file();

} // namespace kyv::cad

// Device count + fiducial count; the four bounds of everything placed.
int getbounds(int* minX, int* minY, int* maxX, int* maxY);
// -1 when no file can be read, else the device count.
int count_plx_devices(int* total, int* inspected, int* shadow, int* dark);
void print_board_summary();
// The number of placement devices missing from the view file.
int check_cad_template(int show);
// 1 when the type occurs in cad/<board>.plx (or, with an empty board, in the
// placement table).
int type_in_plx(const std::string& type, const std::string& boardName);
// The number of types; folders are made without any command.
int build_image_type_folders(int clean);
int UpdateCadRemakeFile();
int get_row_colour(const std::string& rowName);
