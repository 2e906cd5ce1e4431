#pragma once
// The older one-pair file data\dual_files.txt: "<ignored> <trigger mode>
// <board 1> <board 2> <block skips>", white space between. Names not read
// are "xxx" and "yyy", numbers not read 0; a block-skips count below 1
// becomes 1. Names longer than 79 characters are cut there.

#include "engine/results/dualfiles/DualFileRecord.h"

#include <string>
#include <string_view>

// The pair of the file (a Windows-style path); an empty record when it
// cannot be opened.
DualFileRecord ReadDualFilesText(const std::string& path);
// The same from the file's text.
DualFileRecord ParseDualFilesText(std::string_view text);
// A decimal integer from the start of the text (leading blanks and a sign
// allowed); 0 for empty, non-numeric or out-of-range text.
int LeadingDecimal(std::string_view text);
