/*
 * Checks and repairs 8-bit text so that it is UTF-8. DecodeUtf8At is the one judge of what a valid
 * sequence is: the validity check, the mixed-text conversion and the length cut all step through
 * text by the length it returns, with 0 meaning that no valid sequence starts there.
 */
#include "platform/com/Text.h"

#include <cstdint>

namespace kyv::com
{

namespace
{

void AppendLatin1(std::string& out, char ch)
{
    const auto c = static_cast<std::uint8_t>(ch);
    if (c < 0x80)
    {
        out.push_back(ch);
        return;
    }
    // Latin-1 codes from 0x80 up need two bytes: 0xE9 becomes 0xC3 0xA9.
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
}

} // namespace

// The caller must keep i below text.size(). codePoint is written only on success.
std::size_t DecodeUtf8At(std::string_view text, std::size_t i, char32_t& codePoint)
{
    const auto c = static_cast<std::uint8_t>(text[i]);
    if (c < 0x80)
    {
        codePoint = c;
        return 1;
    }
    std::size_t extra = 0;
    char32_t code = 0;
    char32_t minimum = 0;
    if ((c & 0xE0) == 0xC0)
    {
        extra = 1;
        code = c & 0x1F;
        // The smallest code that needs this length; anything below it is an overlong form, such as
        // 0xC0 0x80 for 0.
        minimum = 0x80;
    }
    else if ((c & 0xF0) == 0xE0)
    {
        extra = 2;
        code = c & 0x0F;
        minimum = 0x800;
    }
    else if ((c & 0xF8) == 0xF0)
    {
        extra = 3;
        code = c & 0x07;
        minimum = 0x10000;
    }
    else
    {
        return 0;
    }
    // The last byte needed is at i + extra, so a sequence cut off by the end of the text fails
    // before it is read.
    if (i + extra >= text.size())
        return 0;
    for (std::size_t k = 1; k <= extra; ++k)
    {
        const auto d = static_cast<std::uint8_t>(text[i + k]);
        if ((d & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: 0xE2 0x82 0xAC gives 0x2, 0x82, then 0x20AC.
        code = (code << 6) | (d & 0x3F);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    codePoint = code;
    return extra + 1;
}

bool IsValidUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();)
    {
        char32_t ignored = 0;
        const std::size_t length = DecodeUtf8At(text, i, ignored);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

std::string Latin1ToUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    for (char ch : text)
        AppendLatin1(out, ch);
    return out;
}

std::string ToUtf8Text(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
    {
        char32_t ignored = 0;
        const std::size_t length = DecodeUtf8At(text, i, ignored);
        if (length == 0)
        {
            // Only one byte is converted before decoding is tried again, so 0xC3 0x41 becomes 0xC3
            // 0x83 and the 0x41 is kept.
            AppendLatin1(out, text[i]);
            ++i;
        }
        else
        {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

std::size_t Utf8PrefixLength(std::string_view text, std::size_t limit)
{
    if (text.size() <= limit)
        return text.size();
    // At most three continuation bytes stand before the cut in a sequence.
    std::size_t start = limit;
    while (start > 0 && limit - start < 3 &&
           (static_cast<std::uint8_t>(text[start]) & 0xC0) == 0x80)
        --start;
    char32_t ignored = 0;
    const std::size_t length = DecodeUtf8At(text, start, ignored);
    // Moves the cut only if a valid sequence spans it. For 0x61 0xE2 0x82 0xAC and limit 3, start
    // goes back to 1, and 1 + 3 > 3 gives 1; around stray bytes the limit stands.
    return length > 0 && start + length > limit ? start : limit;
}

std::string_view UpToFirstZero(std::string_view text)
{
    const auto zero = text.find('\0');
    return zero == std::string_view::npos ? text : text.substr(0, zero);
}

} // namespace kyv::com
