#pragma once
// The rows the board edits reach: the board's CAD rows and the result rows
// after them (up to the allocated row count), read and retyped with their
// fixed fields bounded; the committed result of a location.

#include <string>

inline constexpr const char* kOmittedType = "n0000";

// Row below the allocated row count.
bool edit_row_exists(int row);
// The row's texts; empty for a row that does not exist.
std::string edit_row_name(int row);
std::string edit_row_type(int row);
std::string edit_row_second_name(int row);
// The type (cut to its field); nothing for a row that does not exist.
void set_edit_row_type(int row, const std::string& type);
// A committed result stands at index `row` of the board's results.
bool committed_result_exists(int row);
// The committed result's error flags and saved error flags; -1 for both
// when there is none.
void committed_result_flags(int row, int* flags, int* savedFlags);
