// The shared text helpers, each over a table of its edges.

#include "platform/text/Text.h"
#include "platform/text/WholeNumbers.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using kyv::text::HexLetters;

namespace
{

TEST(HexDigitValue, ReadsDigitsAndLettersAndRefusesTheRest)
{
    struct Case
    {
        char c;
        int anyCase;
        int upperOnly;
    };
    // The refused characters include the direct neighbours of the valid ranges: '/' and ':' around
    // the digits, '@' and '`' just before the letters. 0xC1 is 'A' with the high bit set, which
    // must not be masked away.
    const Case cases[] = {
        {'0', 0, 0},   {'9', 9, 9},    {'A', 10, 10}, {'F', 15, 15},
        {'a', 10, -1}, {'f', 15, -1},  {'G', -1, -1}, {'g', -1, -1},
        {'/', -1, -1}, {':', -1, -1},  {'@', -1, -1}, {'`', -1, -1},
        {' ', -1, -1}, {'\0', -1, -1}, {'-', -1, -1}, {static_cast<char>(0xC1), -1, -1},
    };
    for (const Case& c : cases)
    {
        // The character is shown as a number because a zero byte or a control character would not
        // be readable in the trace.
        SCOPED_TRACE(std::string("character ") + std::to_string(static_cast<int>(c.c)));
        EXPECT_EQ(kyv::text::HexDigitValue(c.c), c.anyCase);
        EXPECT_EQ(kyv::text::HexDigitValue(c.c, HexLetters::UpperOnly), c.upperOnly);
    }
}

TEST(EscapeXml, AlwaysEscapesTheMarkupAndTheRestOnlyWhenAsked)
{
    using namespace kyv::text;
    struct Case
    {
        const char* text;
        unsigned escapes;
        const char* expected;
    };
    // The basic set covers only &, < and >; the flags add one character each and can be combined.
    // Text that is already escaped is escaped again, so "&amp;" becomes "&amp;amp;". Newline and
    // tab pass unchanged even with all three flags.
    const Case cases[] = {
        {"", kXmlEscapeBasic, ""},
        {"plain", kXmlEscapeQuote | kXmlEscapeApostrophe | kXmlEscapeCarriageReturn, "plain"},
        {"a&b<c>d", kXmlEscapeBasic, "a&amp;b&lt;c&gt;d"},
        {"&amp;", kXmlEscapeBasic, "&amp;amp;"},
        {"\"'\r", kXmlEscapeBasic, "\"'\r"},
        {"\"'\r", kXmlEscapeQuote, "&quot;'\r"},
        {"\"'\r", kXmlEscapeApostrophe, "\"&apos;\r"},
        {"\"'\r", kXmlEscapeCarriageReturn, "\"'&#13;"},
        {"\"'\r\n\t", kXmlEscapeQuote | kXmlEscapeApostrophe | kXmlEscapeCarriageReturn,
         "&quot;&apos;&#13;\n\t"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(EscapeXml(c.text, c.escapes), c.expected);
    }
    // The length is given explicitly, as a view made from the bare literal would stop at the zero
    // byte and never test what follows it.
    EXPECT_EQ(EscapeXml(std::string_view("a\0b", 3), kXmlEscapeBasic), std::string("a\0b", 3));
}

TEST(Format, WritesTheWholeTextWhateverItsLength)
{
    EXPECT_EQ(kyv::text::Format("%s=%d", "width", -12), "width=-12");
    EXPECT_EQ(kyv::text::Format("%s", ""), "");
    // The result is 5002 characters long, so a short fixed buffer would cut it.
    const std::string longText(5000, 'x');
    EXPECT_EQ(kyv::text::Format("<%s>", longText.c_str()), "<" + longText + ">");
}

TEST(ReplaceExtension, ReplacesTheLastPartsExtensionOrAppends)
{
    struct Case
    {
        const char* path;
        const char* extension;
        const char* expected;
    };
    // Only a dot in the last part counts, after either kind of slash, so "cad.d/board" gains an
    // extension and its folder keeps its dot. A trailing dot is an empty extension, and a name
    // such as ".profile" is all extension, leaving just ".log". An empty new extension removes the
    // old one.
    const Case cases[] = {
        {"", ".plx", ".plx"},
        {"board", ".plx", "board.plx"},
        {"board.vew", ".plx", "board.plx"},
        {"board.old.vew", ".plx", "board.old.plx"},
        {"board.", ".plx", "board.plx"},
        {"c:\\cad.d\\board", ".plx", "c:\\cad.d\\board.plx"},
        {"cad.d/board", ".plx", "cad.d/board.plx"},
        {"cad/board.vew", "", "cad/board"},
        {".profile", ".log", ".log"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(kyv::text::ReplaceExtension(c.path, c.extension), c.expected);
    }
}

TEST(WholeInt, TakesOnlyAWholeDecimalWordWithinInt)
{
    using kyv::text::PlusSign;
    struct Case
    {
        const char* text;
        std::optional<int> refused; // with PlusSign::Refused
        std::optional<int> allowed; // with PlusSign::Allowed
    };
    // With the plus sign allowed, one leading plus is taken off and the rest is read as usual:
    // "+-4" gives -4, while "++4" still has a plus and is refused. The lowest int is written as a
    // subtraction because 2147483648 itself does not fit an int.
    const Case cases[] = {
        {"", std::nullopt, std::nullopt},
        {"0", 0, 0},
        {"42", 42, 42},
        {"-42", -42, -42},
        {"+42", std::nullopt, 42},
        {"+", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"+-4", std::nullopt, -4},
        {"++4", std::nullopt, std::nullopt},
        {"007", 7, 7},
        {"2147483647", 2147483647, 2147483647},
        {"-2147483648", -2147483647 - 1, -2147483647 - 1},
        {"2147483648", std::nullopt, std::nullopt},
        {"-2147483649", std::nullopt, std::nullopt},
        {"99999999999999999999", std::nullopt, std::nullopt},
        {" 4", std::nullopt, std::nullopt},
        {"4 ", std::nullopt, std::nullopt},
        {"4x", std::nullopt, std::nullopt},
        {"0x1F", std::nullopt, std::nullopt},
        {"1.5", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Leaving out the second argument means a plus sign is refused.
        EXPECT_EQ(kyv::text::WholeInt(c.text), c.refused);
        EXPECT_EQ(kyv::text::WholeInt(c.text, PlusSign::Allowed), c.allowed);
    }
}

TEST(WholeInt, TheYesNoFormLeavesTheValueAsTheNumberReaderDoes)
{
    struct Case
    {
        const char* text;
        bool read;
        int value; // starts as -7
    };
    // A false answer does not promise an untouched value: "12x" stores 12 before the stray letter
    // is found, while "x12" and the overflowing 4294967296 leave -7 in place. Callers must look at
    // the answer before using the value.
    const Case cases[] = {
        {"12", true, 12}, {"12x", false, 12},        {"x12", false, -7},
        {"", false, -7},  {"4294967296", false, -7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Set afresh for each row, so a number stored by an earlier row cannot pass for an
        // untouched value.
        int value = -7;
        EXPECT_EQ(kyv::text::ReadWholeInt(c.text, value), c.read);
        EXPECT_EQ(value, c.value);
    }
}

} // namespace
