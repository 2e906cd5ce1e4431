#pragma once
// Shared between the configuration reader's files; not for other code.

#include <cstddef>

// A line of data/config.txt: 180 characters and the terminator.
inline constexpr std::size_t kConfigLineRoom = 181;

// Reads data/fail_table.txt when the fail table is enabled; a missing file
// switches the table off (with a console and a log message).
void read_fail_table();

// The summary of the settings on the console (the about file has its own
// wording).
void print_config_summary();
