#pragma once
// The board threshold file "cad\<board>.thd": three intensity threshold
// values of the scales file and the paste mode flag of the 2-D paste
// inspection, per board. Lines other than "P" and "S" are kept in their
// order when the file is rewritten.

#include <cstddef>

// A threshold file holds three short lines and comments.
inline constexpr std::size_t kThresholdMaxFileBytes = 64 * 1024;

// Reads the board threshold file of viewFileName (the current view file when
// null). The paste mode flag becomes 0 first; a missing file changes nothing
// else. Lines are read up to 199 characters.
void read_threshold_file(const char* viewFileName);
// Writes the current view file's threshold file: a new file with the three
// lines, or the old file's other lines followed by new "P:" and "S:" lines.
// Nothing is written when the file cannot be read whole or replaced.
void write_threshold_file();

// The flag of the 2-D paste inspection, as the threshold file gave it.
int get_paste_mode_flag();
void set_paste_mode_flag(int flag);
