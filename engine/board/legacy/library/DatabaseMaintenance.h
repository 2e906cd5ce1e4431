#pragma once
// Batch maintenance of whole libraries: supplementary databases, update
// files and wildcard sets of them, copying types into other library files,
// the program's own types, alternative-type files and paste thresholds.

#include <string>

int load_supplementary_database(const std::string& path);
int load_database_update(const std::string& path, int print);
int wildcard_database(const std::string& pattern, int backup);
int save_types_to_database(const char* type, const std::string& path);
int confirm_type_replace(const char* type, const char* kind);
int save_program_types(const std::string& path, int print);
int save_program_and_alternative_types(const std::string& path, int print);
// Adds to the target library file the types of the source file it lacks,
// each with its part numbers and comment; the target's own records stay as
// they are. The merged target is the library afterwards. The number of types
// added; -1 (nothing written) when either file cannot be read or the target
// cannot be written.
int merge_library_files(const std::string& target, const std::string& source);
int make_board_alternatives(const std::string& databasePath, const std::string& libraryPath);
int copy_alternatives_for_type(const char* type, const std::string& libraryPath);
int change_paste_thresholds(int skew, int presence, int vertical, int horizontal, int sizeMode,
                            int onlyDefaults);
