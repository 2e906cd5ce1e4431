#pragma once
// The position-in-view file a calibration step asks for: for each device
// class the board's best example at 0 and 90 degrees, written beside the
// view file with the extension ".piv", then shown on the operator console.

#include <optional>
#include <string>

// Writes the file for `count` (5: only the classes "t" and "s"); 0 when it
// cannot be written, else the console's answer.
int write_position_in_view_file(int count);
// The text of the file for `count`, with `date` as its date.
std::string position_in_view_text(int count, const std::string& date);
// The path of the last file written, when its first character is printable.
std::optional<std::string> get_nonblank_text();
