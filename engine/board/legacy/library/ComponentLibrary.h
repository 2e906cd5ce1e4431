#pragma once
// The component type library of the older code: the device type table, the
// part-number table and the library file with its reader and writer. All
// state is process-wide and used from the older code's one thread at a time.

#include "engine/board/legacy/library/DeviceTypeRecord.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// Tables (allocated on first use by allocate_library_tables, never freed).
extern DeviceTypeRecord* dev_types;        // kMaxDevTypes slots
extern int n_dev_types;                    // slots in use (deleted slots keep their place)
extern PartNumberEntry* part_number_table; // kPartNumberEntries entries
extern int part_number_count;              // part numbers read from USER lines

extern std::string library_file_name; // file save_component_library writes
extern std::string database_name;     // loaded database ("none" after clearing)
extern std::string default_database_name;
// data/default_database.txt is read once a run: true once it has been.
extern bool default_database_file_read;

struct CurrentTypeLimits
{
    int presence = 0;
    int vertical = 0;
    int horizontal = 0;
    int skew = 0;
    int param16 = 0;
};

extern int cur_dev_addr; // index of the current type, -1 at start
extern char cur_dev_type_name[kTypeNameLength];
extern char cur_dev_comp_name[kTypeNameLength];
extern CurrentTypeLimits cur_dev_limits;

extern int library_changed;     // changes since the last save
extern int library_debug_level; // "Z" line of the library file
extern int legacy_start_mode;   // non-zero silences load and save messages

// Allocates the tables on first use; false when that fails.
bool allocate_library_tables();
// All records zero, all part numbers empty with no type, database "none".
void clear_library_tables();

// Applies one library line to record index; returns the index of the record
// now open (DEVICE lines move it), or -999 for a null line.
int parse_library_line(const char* line, int index);

// False after a read that left part of its file out (types beyond the
// table, lines cut by the reader): such a library is never written back
// over its file, so that nothing of the file is lost.
extern bool library_read_whole;

// Reads library lines into the tables (clearing them first), adds the
// default "n0000" type when the file has none, writes the library back in
// its canonical form and rebuilds the name index. cutLines is the number of
// lines the file reader cut. A file that was not read whole is reported and
// not written back. Returns 1.
int read_component_library(const std::vector<std::string>& lines, std::size_t cutLines = 0);

// Writes the whole library to library_file_name: -1 when it is empty, was
// not read whole, or cannot be written (error 2), else 1.
int save_component_library();
int save_library_if_changed();

// The three pieces of the writer, also used by export and copy operations.
void write_library_header(std::string& out);
void write_type_part_numbers(std::string& out, int typeIndex);
void write_type_record(std::string& out, const DeviceTypeRecord& record);

// The name-index statistics of the last read: records scanned, probes, fails.
struct NameIndexStats
{
    int inserted = 0;
    int tries = 0;
    int fails = 0;
};
NameIndexStats rebuild_name_index();

// Home slot of a name in the 3503-slot name index and the 101-slot special
// device table: the first 20 bytes as five little-endian words.
unsigned int five_word_hash(std::string_view name);

// Notes that type names changed outside the library's own operations, so
// that the fast name lookup is rebuilt before its next use.
void note_type_names_changed();
// Notes a type appended at index (the last slot), keeping the lookup current.
void note_type_added(int index);
