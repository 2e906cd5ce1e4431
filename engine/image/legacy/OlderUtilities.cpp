#include "engine/image/legacy/OlderUtilities.h"

#include "engine/frame/log/Console.h"
#include "platform/paths/Paths.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

int has_extension(const char* name, const char* extension)
{
    if (!name || !extension)
        return 0;
    const char* dot = std::strchr(name, '.');
    return dot && std::strcmp(dot, extension) == 0 ? 1 : 0;
}

void sanitise_path(char* path)
{
    for (char* c = path; c && *c; ++c)
    {
        if (*c == ':' || *c == '*' || *c == '?')
            *c = '-';
        else if (*c == '/')
            *c = '\\';
    }
}

int int_sqrt(int x)
{
    if (x < 1)
        return 0;
    return static_cast<int>(std::exp(std::log(static_cast<double>(x)) / 2));
}

void prompt_two_ints(const char* format, int* a, int* b)
{
    if (!format || !a || !b)
        return;
    ConsolePrintf(format, *a, *b);
    // The engine's console has no line to read: the answer is empty and both
    // values stay.
}

std::FILE* open_older_file(const std::string& path, const char* mode)
{
    if (path.empty())
        return nullptr;
    return std::fopen(kyv::paths::ToNative(path).c_str(), mode);
}

std::string sanitised_path(const char* path)
{
    std::string text = path ? path : "";
    sanitise_path(text.data());
    return text;
}

void copy_bounded(char* buffer, std::size_t size, const std::string& text)
{
    if (!buffer || size == 0)
        return;
    const std::size_t n = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}
