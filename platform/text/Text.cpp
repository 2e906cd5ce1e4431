/*
 * Helpers that work on their arguments alone and keep no state: reading a hexadecimal digit,
 * escaping text for XML, printf into a string and changing a path's extension. Format only wraps
 * its arguments for FormatV, which does the work.
 */
#include "platform/text/Text.h"

#include <cstdio>

namespace kyv::text
{

int HexDigitValue(char c, HexLetters letters)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (letters == HexLetters::AnyCase && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::string EscapeXml(std::string_view text, unsigned escapes)
{
    std::string out;
    out.reserve(text.size());
    // One pass over the input, so the '&' of an inserted entity is not escaped again: "a<b" gives
    // "a&lt;b". Entities already in the input are escaped like other text: "&lt;" becomes
    // "&amp;lt;".
    for (const char c : text)
    {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"' && (escapes & kXmlEscapeQuote) != 0)
            out += "&quot;";
        else if (c == '\'' && (escapes & kXmlEscapeApostrophe) != 0)
            out += "&apos;";
        else if (c == '\r' && (escapes & kXmlEscapeCarriageReturn) != 0)
            out += "&#13;";
        else
            out += c;
    }
    return out;
}

std::string FormatV(const char* format, va_list arguments)
{
    if (format == nullptr)
        return {};
    // Measuring uses up an argument list, so it runs on a copy and leaves the caller's list for
    // the real output.
    va_list measuring;
    va_copy(measuring, arguments);
    const int needed = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    if (needed <= 0)
        return {};
    // One byte more for the terminating null that vsnprintf writes, cut off again below: "%d" with
    // 42 needs 2, gets 3 and ends with size 2.
    std::string text(static_cast<std::size_t>(needed) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, arguments);
    text.resize(static_cast<std::size_t>(needed));
    return text;
}

std::string Format(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string text = FormatV(format, arguments);
    va_end(arguments);
    return text;
}

std::string ReplaceExtension(std::string_view path, std::string_view extension)
{
    const std::size_t separator = path.find_last_of("/\\");
    const std::size_t dot = path.find_last_of('.');
    std::string out(path);
    // A dot before the last separator belongs to a directory: in "dir.d/file" the dot is at 3 and
    // the separator at 5, so the extension is appended.
    if (dot != std::string_view::npos && (separator == std::string_view::npos || dot > separator))
        out.resize(dot);
    out += extension;
    return out;
}

} // namespace kyv::text
