#pragma once
// Loading the component type library for the current board, type lookup by
// name, the current type, the part-number hash and the library's error
// reporter.

#include "engine/board/legacy/library/DeviceTypeRecord.h"

#include <string>

// Library error codes of library_error.
enum LibraryError : int
{
    LIBERR_ALLOCATION = 0,
    LIBERR_READ = 1,
    LIBERR_WRITE = 2,
    LIBERR_APPEND = 3,
    LIBERR_INSUFFICIENT = 4,
    LIBERR_DUPLICATE = 5,
    LIBERR_HASH_FULL = 6,
    LIBERR_TYPE_NOT_FOUND = 7,
    LIBERR_NO_MEMORY = 8,
};

// Reports one library error on the console and in the log; the first ten of
// a run (code 5 excepted) wait for a key. Always -999. For code 6 the probe
// count is passed in extra.
int library_error(int code, const char* text, int extra = 0);
void reset_library_error_counts();
int library_error_pause_count();

int load_comp_data(int flags);
int load_library();
// 1 once a database is loaded: the board's, its CAD folder's, the default
// one or any found in data or cad; -1 when there is none anywhere, which the
// older program met by ending itself: for the engine it is a fatal error that
// its start-up handles.
int load_board_database();
int load_library_file(const std::string& path);
int load_component_library(const std::string& path);
int read_library_and_alternatives(const std::string& path);
int install_board_database(const std::string& board, const std::string& from);

int find_dev_type(const char* name);
int find_type_index_exact(const char* name);
int select_type(const char* name);
int select_dev_type(const char* type, const char* component);
int set_cur_dev_addr_by_name(const char* name);
void set_cur_dev_type_name(char* name);
const char* GetCurDevType();
void resync_current_type();

// Lookup statistics reported by the maintenance operations.
struct TypeLookupCounts
{
    long lookups = 0;
    long comparisons = 0;
};
TypeLookupCounts type_lookup_counts();

int find_part_number(const char* name, int mode);
unsigned int part_number_hash(const char* name);
std::string type_of_part_number(const char* name);
int select_type_by_part_number(const char* name);

std::string get_database_name();
int get_database_info(std::string* name);
void forget_current_database();
void get_type_counts(int* count, int* max);
