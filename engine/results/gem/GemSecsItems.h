#pragma once
// Pieces of SECS-II text notation for the board results report. Every item
// stays closed: a name is cut inside its quotes, never through them, and a
// quote or brace inside a name becomes "_" (logged once per name), so a
// report of any names is well-formed.

#include <cstddef>
#include <string>

// The name with '"', '{' and '}' replaced by '_' (logged when it changes).
std::string gem_safe_name(const std::string& name);
// "{A \"<text>\"} " whose whole length is at most `room` (the text cut to
// fit; room below 7 still keeps the item closed).
std::string gem_ascii_item(const std::string& text, std::size_t room);
// "{<format> <value>} ".
std::string gem_number_item(const char* format, int value);
// At most `room` characters of `text` (for plain list words).
std::string gem_cut(const std::string& text, std::size_t room);
