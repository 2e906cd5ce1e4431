#pragma once
// Small text helpers shared by the engine, the tools and the platform
// layers, so that each is written once.

#include <cstdarg>
#include <string>
#include <string_view>

namespace kyv::text
{

// Which letters count as hexadecimal digits.
enum class HexLetters
{
    AnyCase,
    UpperOnly
};

// The value 0-15 of a hexadecimal digit; -1 for any other character.
int HexDigitValue(char c, HexLetters letters = HexLetters::AnyCase);

// What EscapeXml replaces besides '&', '<' and '>', which it always does.
// A bit set: the callers differ in what the places they write to need.
enum XmlEscapes : unsigned
{
    kXmlEscapeBasic = 0,
    kXmlEscapeQuote = 1u << 0,          // '"' as "&quot;"
    kXmlEscapeApostrophe = 1u << 1,     // '\'' as "&apos;"
    kXmlEscapeCarriageReturn = 1u << 2, // '\r' as "&#13;", kept through a reader's line-end rule
};

std::string EscapeXml(std::string_view text, unsigned escapes);

// printf into a string, as long as the text needs; empty for a null format
// or an output error.
std::string FormatV(const char* format, va_list arguments) __attribute__((format(printf, 1, 0)));
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The path with the text from its last '.' on replaced by extension, or
// extension appended when the last part of the path ('/' or '\' separate
// parts) has no '.'.
std::string ReplaceExtension(std::string_view path, std::string_view extension);

} // namespace kyv::text
