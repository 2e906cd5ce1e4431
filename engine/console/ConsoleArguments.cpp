/*
 * Parses a console argument as a decimal int.
 */
#include "engine/console/ConsoleArguments.h"

#include <charconv>
#include <cstring>

std::optional<int> console_whole_number(const char* text)
{
    if (text == nullptr)
        return std::nullopt;
    int value = 0;
    const char* end = text + std::strlen(text);
    const auto [stop, error] = std::from_chars(text, end, value);
    // Trailing text fails as well as overflow, so "12a" gives nothing.
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}
