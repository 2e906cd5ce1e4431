#pragma once
// The console tools' argument readers.

#include <optional>

// The whole text as an int; nothing for anything else.
std::optional<int> console_whole_number(const char* text);
