#pragma once
// Field labels, help texts and family display names of the component type
// editor, read from the type-name file of the machine's application.

#include <string>

constexpr int kTypeFamilies = 26;
constexpr int kTypeFieldSlots = 38;
constexpr int kTypeFieldCount = 36;
constexpr int kHelpBufferSize = 4000;

// "*abcdefgjklmnpqrsStyPuvwxz"; -1 for a letter not in the list ("r" is "c").
int type_family_index(char letter);
// Index of a field keyword ("dt", "uc", "sax", ...), -1 when none.
int type_field_index(const std::string& keyword);

// The file name for the current application; with load set to 1 the file is
// loaded and the load's result returned, else 0.
int get_typename_file(std::string* name, int quiet, int load);
int load_typename_file(const std::string& fileName, int quiet);
void clear_help_text_count();
int get_type_display_name(char letter, std::string* name);
int get_type_field_name(int field, char letter, std::string* label);
int get_type_field_help(int field, char letter, std::string* help);

// Reads the type-name file again (after a library load).
void reload_type_name_files();
