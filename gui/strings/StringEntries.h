#pragma once
// The compiled string table: every text of gui/strings/*.txt with its id,
// ordered by id (English ids 0 to 4299, French ids 10000 to 14299).

#include <cstddef>

namespace gui::strings
{

struct StringEntry
{
    int id;
    const char* text; // UTF-8
};

extern const StringEntry kStringEntries[];
extern const std::size_t kStringEntryCount;

} // namespace gui::strings
