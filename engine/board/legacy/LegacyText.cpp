/*
 * Cuts, splits and converts text for fixed-size fields. No function keeps state; CopyBounded and
 * LowerInPlace write into the caller's buffer, the others return new strings.
 */
#include "engine/board/legacy/LegacyText.h"

#include "engine/frame/utilities/CheckedMath.h"
#include "platform/com/Text.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace legacy_text
{

void CopyBounded(char* dest, std::size_t n, std::string_view text)
{
    if (n == 0)
        return;
    // One byte is held back for the terminator; a field of 8 takes at most 7.
    const std::size_t len = kyv::com::Utf8PrefixLength(text, n - 1);
    std::memcpy(dest, text.data(), len);
    dest[len] = '\0';
}

std::string Lower(std::string_view text)
{
    std::string out(text);
    // The cast matters: tolower is undefined for a negative char.
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string Upper(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

void LowerInPlace(char* text)
{
    if (text == nullptr)
        return;
    for (; *text != '\0'; ++text)
        *text = static_cast<char>(std::tolower(static_cast<unsigned char>(*text)));
}

std::vector<std::string> Words(std::string_view line)
{
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size())
    {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        // Trailing blanks leave i equal to start, and no empty word is added.
        if (i > start)
            words.emplace_back(line.substr(start, i - start));
    }
    return words;
}

int LeadingInt(std::string_view text)
{
    // strtoll needs a terminator, which a view may lack, hence the copy.
    std::string copy(text.substr(0, 32));
    return kyv::checked::ClampToInt(std::strtoll(copy.c_str(), nullptr, 10));
}

std::string ReplaceNameExtension(std::string_view name, std::string_view ext)
{
    // Dots in the first two places are skipped: "a.b.plx" with ".vew" gives "a.b.vew".
    const std::size_t dot = name.size() > 2 ? name.find('.', 2) : std::string_view::npos;
    return std::string(name.substr(0, dot)) + std::string(ext);
}

} // namespace legacy_text
