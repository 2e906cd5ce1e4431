#pragma once
// Bounded text helpers for the older code's fixed text fields: outside text
// is always cut to the field, never written past it.

#include "platform/text/Text.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace legacy_text
{

// Copies text into dest of size n (n > 0), cut to n - 1 characters, terminated.
void CopyBounded(char* dest, std::size_t n, std::string_view text);
template <std::size_t N> void Copy(char (&dest)[N], std::string_view text)
{
    CopyBounded(dest, N, text);
}

// The text of a fixed field, up to its terminator or its size.
template <std::size_t N> std::string_view View(const char (&field)[N])
{
    std::size_t len = 0;
    while (len < N && field[len] != '\0')
        ++len;
    return std::string_view(field, len);
}

std::string Lower(std::string_view text);
std::string Upper(std::string_view text);
void LowerInPlace(char* text);

// printf into a std::string.
using kyv::text::Format;

// The whitespace-separated words of a line.
std::vector<std::string> Words(std::string_view line);

// Leading integer of text as atoi reads it (0 when none), held to the range
// of int.
int LeadingInt(std::string_view text);

// Replaces the extension (from the last '.' after the last separator) with ext
// (which carries its dot); appends ext when there is none.
using kyv::text::ReplaceExtension;

// The board and view names' extension: everything from the first '.' at or
// after the third character is replaced by ext (appended when there is none).
std::string ReplaceNameExtension(std::string_view name, std::string_view ext);

} // namespace legacy_text
