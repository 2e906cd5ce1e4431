/*
 * Copies at most size - 1 bytes of a text, leaving room for the final zero.
 */
#include "engine/frame/utilities/FixedText.h"

#include <algorithm>
#include <cstring>

void copy_bounded(char* buffer, std::size_t size, std::string_view text)
{
    if (!buffer || size == 0)
        return;
    const std::size_t n = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}
