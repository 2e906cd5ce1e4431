#pragma once
// Which component database file each board program uses: the database map
// data/database_map.txt ("m <board> <database>" lines), the board's own
// file in the data or CAD folder, or the default library; the listing and
// counting of database files on the disk; and the part-number helpers of
// the engineering tools.

#include <string>
#include <vector>

// The database of a board: the map line number when mapped (path from the
// first line naming the board), else 0 with the board's own file or the
// default library.
int find_board_database(const std::string& board, std::string& path);
// The database file of the current board.
std::string board_database_path();
// Replaces the board's map lines by one naming `database`; the number of
// lines read, -1 when the new map cannot be written or the board name is
// not a plain file name.
int adml(const std::string& board, const std::string& database);
// A fiducial file's "Map_database <path>" line: maps the current board.
int load_database_map_line(const char* line);
// The fiducial file's line for the current board.
std::string write_map_database_line();

// Lines whose first word is `keyword`; bit 0 of printFlag prints each such
// line's second word. -1 when the file cannot be opened.
int count_file_records(const std::string& file, int printFlag, const std::string& keyword);
// Of those, the lines whose second word is a type the board uses.
int count_board_types_in_file(const std::string& file, const std::string& keyword,
                              const std::string& board);
// The database files of `folder` with at least one type, each as
// "%-30s %4d %4d" (path, types, types the board uses); the number listed.
int list_database_files(const std::string& folder, std::vector<std::string>& list,
                        const std::string& board, int progress);
// The data folder's, then the CAD folder's.
int find_databases(std::vector<std::string>& list, int show);
// The path of the index-th database file (0 makes the list afresh); -1
// beyond the list.
int get_database_file(std::string& path, int index);

// The type letter for a new type (the override text, else by the current
// component's first letter).
std::string designator_type_letter();
void set_designator_type_override(const std::string& letter);
// Appends a renamed type while fewer than 32 are held.
int remember_renamed_type(const std::string& type);
const std::vector<std::string>& renamed_types();
// The types-changed flag the database tools and the COM layer share.
int& types_changed_flag();

// Saves the library when types changed and moves to the current component
// with inspection.
int goto_current_device(int ignored);

// Writes to `target` the types of `source` that the program and its
// alternatives use, then loads it; both must be plain relative paths. 1, or
// -1 when refused or the source cannot be loaded.
int extract_board_database(int ignored, const std::string& target, const std::string& source);

namespace kyv::cad
{

// The database module's operations for the COM database and CAD interfaces,
// in their order.
struct DatabaseModule
{
    int (*addPartNumber)(const std::string& type, const std::string& partNumber, int ask);
    int (*gotoCurrentDevice)(int ignored);
    int (*rememberRenamedType)(const std::string& type);
    int (*nextUnknownPart)();
    int (*listUnknownPartNumbers)();
    int (*findBoardDatabase)(const std::string& board, std::string& path);
    int (*rowsExamined)();
    int& (*typesChanged)();
    int (*findDatabases)(std::vector<std::string>& list);
    int (*adml)(const std::string& board, const std::string& database);
    int (*extractBoardDatabase)(int ignored, const std::string& target, const std::string& source);
    std::string (*makeBoardPartName)(const std::string& name, const std::string& boardFile);
};
const DatabaseModule& database_module();

} // namespace kyv::cad
