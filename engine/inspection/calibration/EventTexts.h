#pragma once
// The event texts: the names of the locations whose laser-line recheck found
// a problem, 32 at most (the last is replaced once the list is full). The
// results' recheck adds to it from the board's end.

#include <cstddef>
#include <string>
#include <vector>

inline constexpr std::size_t kMaxEventTexts = 32;

void push_event_text(const std::string& text);
// The texts in the order they came; a copy.
std::vector<std::string> event_texts();
void clear_event_texts();
