#pragma once
// Bounded copies into the older code's fixed-size text fields: a text from
// outside is cut to the field and always terminated, never written past it.

#include <cstddef>
#include <string_view>

// Copies text into buffer (size bytes), cut to fit and terminated.
void copy_bounded(char* buffer, std::size_t size, std::string_view text);
template <std::size_t N> void copy_bounded(char (&buffer)[N], std::string_view text)
{
    copy_bounded(buffer, N, text);
}
