/*
 * Changes and tests null-ended texts and file names in the caller's own buffers. The character
 * helpers walk to the terminator and treat a null text as empty. The name helpers differ in which
 * dot begins the extension: most take the first one in the name, but replace_extension, and
 * copy_with_extension through it, look only from the third character on.
 */
#include "engine/image/legacy/OlderUtilities.h"

#include <cctype>
#include <cstring>
#include <string>

namespace
{

constexpr std::size_t kShortNameLimit = 15;

} // namespace

void str_to_lower(char* text)
{
    for (char* c = text; c && *c; ++c)
        if (*c >= 'A' && *c <= 'Z')
            *c = static_cast<char>(*c - 'A' + 'a');
}

void str_to_upper(char* text)
{
    for (char* c = text; c && *c; ++c)
        *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
}

int char_in_string(const char* text, int c)
{
    return char_index(text, c) >= 0 ? 1 : 0;
}

int char_index(const char* text, int c)
{
    for (int i = 0; text && text[i]; ++i)
        if (text[i] == static_cast<char>(c))
            return i;
    return -1;
}

int replace_char(char* text, int from, int to)
{
    int count = 0;
    for (char* c = text; c && *c; ++c)
    {
        if (*c == static_cast<char>(from))
        {
            *c = static_cast<char>(to);
            ++count;
        }
    }
    return count;
}

void cut_at_space(char* text)
{
    for (char* c = text; c && *c; ++c)
    {
        // The cast keeps characters above 127 from comparing as negative, and so as blanks, where
        // char is signed.
        if (static_cast<unsigned char>(*c) <= ' ')
        {
            *c = '\0';
            return;
        }
    }
}

int is_name_char(int c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '?' ? 1 : 0;
}

int is_digit(int c)
{
    return c >= '0' && c <= '9' ? 1 : 0;
}

int is_hex_digit(int c)
{
    return is_digit(c) || (c >= 'A' && c <= 'F') ? 1 : 0;
}

// Valid only for characters is_hex_digit accepts: 'F' gives 15, but a lower-case 'f' gives 47.
int hex_digit_value(int c)
{
    return is_digit(c) ? c - '0' : c - 'A' + 10;
}

int has_extension(const char* name, const char* extension)
{
    if (!name || !extension)
        return 0;
    // Everything after the first dot counts, so "a.b.c" has the extension ".b.c" and not ".c".
    const char* dot = std::strchr(name, '.');
    return dot && std::strcmp(dot, extension) == 0 ? 1 : 0;
}

int replace_extension(char* name, const char* extension)
{
    if (!name)
        return 0;
    const std::size_t length = std::strlen(name);
    // Skipping two characters keeps the dots of a leading "./" or "../" from being taken for the
    // extension. It also means that "a.b" with ".c" becomes "a.b.c".
    char* dot = length > 2 ? std::strchr(name + 2, '.') : nullptr;
    char* end = dot ? dot : name + length;
    const char* text = extension ? extension : "";
    // memmove allows the extension to lie inside the name itself; the added 1 copies the
    // terminator.
    std::memmove(end, text, std::strlen(text) + 1);
    return static_cast<int>(std::strlen(name)) + 1;
}

int strip_extension(char* name)
{
    char* dot = name ? std::strchr(name, '.') : nullptr;
    if (!dot)
        return 0;
    *dot = '\0';
    return 1;
}

int truncate_at_dot_short(char* name)
{
    if (!name)
        return 0;
    const char* dot = std::strchr(name, '.');
    const std::size_t at = dot ? static_cast<std::size_t>(dot - name) : std::strlen(name);
    if (at > kShortNameLimit)
        return 0;
    name[at] = '\0';
    return 1;
}

int copy_with_extension(char* target, const char* source, const char* extension, int size)
{
    if (!target || size <= 0)
        return 0;
    const std::size_t extensionLength = extension ? std::strlen(extension) : 0;
    // replace_extension knows no buffer size, so the extension's length is set aside before the
    // copy: a size of 20 with ".img" leaves 16 for the source.
    const std::size_t room =
        static_cast<std::size_t>(size) > extensionLength ? size - extensionLength : 1;
    copy_bounded(target, room, source ? source : "");
    replace_extension(target, extension);
    return static_cast<int>(std::strlen(target));
}
