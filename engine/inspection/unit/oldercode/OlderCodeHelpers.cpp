// The older code's memory and text helpers.

#include "engine/inspection/unit/oldercode/OlderCodeBridges.h"

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string_view>

int parse_int_between(const char* text, const char* open, const char* close)
{
    if (text == nullptr || open == nullptr || close == nullptr)
        return 0;
    const std::string_view all(text);
    const std::size_t from = all.find(open);
    const std::size_t to = all.find(close);
    // Also rejects a close that stands before the open or at the same place: in ")5(" from is 2
    // and to is 0. The unsigned length to - from - 1 would otherwise wrap.
    if (from == std::string_view::npos || to == std::string_view::npos || to < from + 1)
        return 0;
    std::istringstream between{std::string(all.substr(from + 1, to - from - 1))};
    int value = 0;
    // Leading blanks are skipped and reading stops at the first character that cannot continue the
    // number, so "( 12mm)" gives 12. A number too large for int fails and gives 0.
    return between >> value ? value : 0;
}

void* malloc_block(std::size_t bytes)
{
    return std::malloc(bytes);
}

void fill_int_array(int* array, int count, int value)
{
    for (int i = 0; array != nullptr && i < count; ++i)
        array[i] = value;
}

void move_int_array(const int* source, int* destination, int count)
{
    // The sign is tested before the cast, which would turn a negative count into a huge size.
    if (source != nullptr && destination != nullptr && count > 0)
        std::memmove(destination, source, static_cast<std::size_t>(count) * sizeof(int));
}

std::size_t move_memory(const void* source, void* destination, std::size_t bytes)
{
    if (source != nullptr && destination != nullptr && bytes > 0)
        std::memmove(destination, source, bytes);
    return bytes;
}
