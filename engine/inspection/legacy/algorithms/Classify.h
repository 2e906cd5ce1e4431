#pragma once
// The classification of a component's AlgResults into error bits by the
// current device type's limits, and the names of those bits: one table of
// names per kind of application, table 0's names replaceable from
// data/error_names.txt.

#include "engine/inspection/legacy/algorithms/AlgResults.h"

#include <array>
#include <string>

inline constexpr int kErrorBits = 19;
inline constexpr int kErrorNameTables = 5;
inline constexpr int kErrorNameChars = 15;

struct ErrorNameTable
{
    std::array<std::array<std::string, kErrorBits>, kErrorNameTables> names;
    int selected = 0;
    int loaded = 0;
    // The last classified component's result text.
    std::string lastResultText;
};

ErrorNameTable& error_name_table();
// Back to the built-in names (engine start, tests).
void reset_error_names();

// 0 for 'n' types and commands other than 5 and 9, else the classification.
int classify(const AlgResults& results, int command, const std::string& name, int displayLevel,
             const std::string& type);
int classify_component_results(const AlgResults& results, const std::string& name, int displayLevel,
                               int forceFull, const std::string& type);
// Selects the named type for the component first: -1 when it is not there.
int classify_chip_cap(const AlgResults& results, const std::string& name, const std::string& type,
                      int displayLevel);
int show_result(int mask, const std::string& line, int displayLevel, const std::string& nameField,
                const std::string& type);
// "%4x, " and the names of the first four set bits.
int format_error_mask(const AlgResults& results, int mask, std::string& buffer);
// "[OK]" for 0, else every set bit's name, each after a blank.
std::string error_mask_text(int mask, const std::string& type);
// The lowest set bit's name in the table selected last; null when none.
const char* first_error_name(int mask);
const char* first_error_name_or_ok(int mask);
void select_error_name_table(const std::string& type);
void show_error_names(int mask);
// Replacement names of table 0: the count, or -1 without the file.
int load_error_names();
