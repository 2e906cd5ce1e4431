#pragma once
// Closing the component type editor: the library saved, and for paste types
// the switch between the home-base and rectangular deposit variants, with
// the board's placement file rewritten to use the new type.

#include <string>

// Marks the alternatives with offsets, logs "Closing", converts the paste
// deposit and saves the library (the save's result).
int close_editor();
// The current type's deposit conversion: 1 converted, 0 nothing to do, -1
// when the new type could not be made.
int convert_paste_deposit();

struct SwappedNames
{
    std::string type;
    std::string partNumber;
};
// The type name cut at its first "f" and the part number at its first "F"
// (when they hold one), each with its suffix appended.
SwappedNames swap_name_suffix(const std::string& type, const std::string& partNumber,
                              const std::string& suffix, const std::string& partSuffix);

// Removes the board's derived CAD files (.vew, .scn, .scl, .pls).
void delete_derived_cad_files();

// One placement-file line: a "d" line of `type` is rewritten with the
// suffixes (true); any other line is left as it is (false).
bool rewrite_plx_paste_line(const std::string& line, const std::string& type,
                            const std::string& suffix, const std::string& partSuffix,
                            std::string* rewritten);
// Rewrites the board's placement file so that the current type's devices
// use the converted type: the number of lines changed, or -1 (the file then
// stays as it was).
int update_plx_paste_types(const std::string& suffix, const std::string& partSuffix);
