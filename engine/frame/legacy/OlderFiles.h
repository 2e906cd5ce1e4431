#pragma once
// The older code's file helpers: path clean-up, appends, the table of log
// files held open for appending, existence and size. Paths are the older
// code's: relative to the working folder (the installation folder),
// Windows-style separators allowed.

#include <cstddef>
#include <cstdio>
#include <string>

// In place: ":", "*" and "?" become "-", "/" becomes "\".
void sanitise_path(char* path);
// The path as sanitise_path leaves it.
std::string sanitised_path(const char* path);

// Opens an older-code path with fopen's mode; null when it cannot be opened.
std::FILE* open_older_file(const std::string& path, const char* mode);
// Appends text to the file; 0, or -1 when it cannot be opened.
int append_text_to_file(const char* path, const char* text);
// The same with up to three texts (b and c may be null).
int append_texts_to_file(const char* path, const char* a, const char* b = nullptr,
                         const char* c = nullptr);
// The index of path in the open log table (16 entries, paths up to 79
// characters); a new path is opened for appending and added. -1 when the
// table is full, the path too long or the file cannot be opened.
int find_open_log(const char* path);
// Writes text to the open stream of path, or, when the table refuses it,
// appends it with append_text_to_file; 0 or -1.
int log_to_file(const char* path, const char* text);
// Closes every open log and empties the table.
void close_log_files();
// 1 when the file can be opened for reading.
int file_exists(const char* path);
// The file's size in bytes; -1 when it cannot be opened or measured (with a
// console message when verbose).
long long f_stat(const char* path, int verbose);

// Reads one line (without its line end) into line (room bytes); the rest of
// a longer line is skipped, never read as a line of its own. False at the end
// of the file. With `cut` given, it tells whether the line was longer.
bool read_bounded_line(std::FILE* file, char* line, std::size_t room, bool* cut = nullptr);
