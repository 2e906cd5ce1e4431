#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
// The few shared text, file-name and number helpers of the older code that
// its image functions use.

// 1 when the text from the name's first dot equals extension (dot included)
// exactly; 0 otherwise and for no name.
int has_extension(const char* name, const char* extension);
// In place: ":", "*" and "?" become "-", "/" becomes "\".
void sanitise_path(char* path);
// 0 for x < 1, else the square root, truncated.
int int_sqrt(int x);
// Writes the prompt with both values and reads "%d %d" from the console's
// line reader (which answers at once with an empty line in the engine); each
// non-zero number read replaces its value.
void prompt_two_ints(const char* format, int* a, int* b);

// Opens an older-code path (relative to the working folder, Windows-style
// separators allowed) with fopen's mode; null when it cannot be opened.
std::FILE* open_older_file(const std::string& path, const char* mode);
// The path as sanitise_path leaves it.
std::string sanitised_path(const char* path);
// Copies text into buffer (size bytes), cut to fit and terminated.
void copy_bounded(char* buffer, std::size_t size, const std::string& text);
