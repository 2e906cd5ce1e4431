/*
 * Builds the text that goes to the PLC and decodes initialisation strings. Each builder joins a
 * header to fixed-width fields and passes the text to Frame, which appends the result of
 * FrameCheck and the terminator. Fields have no separators, so a field of the wrong width would
 * shift what follows; the builders returning an optional therefore refuse values outside 0 to
 * 9999, and OutputWrite masks its words instead. No state is kept between calls.
 */
#include "engine/machineio/plc/PlcFrames.h"

#include "platform/text/Text.h"

#include <cstdio>

namespace plc
{

namespace
{

bool FitsFourDigits(int value)
{
    return value >= 0 && value <= 9999;
}

// Pads but does not cut: 135 gives "0135", while 12345 would give five digits, so variable values
// pass FitsFourDigits first.
std::string FourDigits(int value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04d", value);
    return text;
}

} // namespace

std::string FrameCheck(std::string_view text)
{
    unsigned check = 0;
    // For "@00" the two '0' characters cancel and leave 0x40, sent as "40".
    for (char c : text)
        check ^= static_cast<unsigned char>(c);
    char digits[4];
    std::snprintf(digits, sizeof digits, "%02X", check & 0xFFu);
    return digits;
}

std::string Frame(std::string_view text)
{
    std::string frame(text);
    frame += FrameCheck(text);
    frame += "*\r";
    return frame;
}

std::string OutputWrite(const std::array<int, 4>& words)
{
    std::string text(kWriteHeader);
    text += FourDigits(kOutputStartWord);
    for (int word : words)
    {
        char digits[8];
        // The mask keeps the field at four digits: -1 becomes FFFF and 0x12345 becomes 2345.
        std::snprintf(digits, sizeof digits, "%04X", static_cast<unsigned>(word) & 0xFFFFu);
        text += digits;
    }
    return Frame(text);
}

QueryArea QueryAreaFor(int queryType)
{
    switch (queryType)
    {
    case kQueryAWACurrentWidth:
        return {1002, 2};
    case kQueryVersionInformation:
        return {1500, 6};
    case kQueryMachineBoardCount:
        return {1510, 10};
    default:
        // An unlisted type serves as both start word and count, so 7 gives {7, 7}; DataQuery then
        // refuses a negative one.
        return {queryType, queryType};
    }
}

std::optional<std::string> DataQuery(const QueryArea& area)
{
    if (!FitsFourDigits(area.startWord) || !FitsFourDigits(area.wordCount))
        return std::nullopt;
    return Frame(std::string(kQueryHeader) + FourDigits(area.startWord) +
                 FourDigits(area.wordCount));
}

int WidthDataWordFor(int type)
{
    switch (type)
    {
    case kChangeAWAWidth:
        return 1000;
    case kChangeAWACalibrateWidth:
        return 1003;
    case kGetSetAWAMinMax:
        return 1004;
    default:
        return type;
    }
}

std::optional<std::string> WidthDataWrite(int word, int first, int second)
{
    if (!FitsFourDigits(word) || !FitsFourDigits(first) || !FitsFourDigits(second))
        return std::nullopt;
    return Frame(std::string(kWriteHeader) + FourDigits(word) + FourDigits(first) +
                 FourDigits(second));
}

std::optional<std::string> WidthWrite(int tenths)
{
    if (!FitsFourDigits(tenths))
        return std::nullopt;
    return Frame(std::string(kWriteHeader) + FourDigits(kWidthWord) + FourDigits(tenths));
}

std::string ConvertInitString(std::string_view text)
{
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c != '\\')
        {
            bytes += c;
            continue;
        }
        if (++i >= text.size())
            break; // a trailing backslash sends nothing
        // "\x" needs two more characters; a final "\x4" falls to the last branch and sends 'x',
        // then '4'.
        const char escaped = text[i];
        if (escaped == 'n')
            bytes += '\n';
        else if (escaped == 'r')
            bytes += '\r';
        else if (escaped == 'x' && i + 2 < text.size())
        {
            const int high = kyv::text::HexDigitValue(text[i + 1]);
            const int low = kyv::text::HexDigitValue(text[i + 2]);
            // Two characters that are not hexadecimal digits read as far as
            // they go, as a scan of "%2x" would; none gives 0.
            int value = 0;
            if (high >= 0)
                value = low >= 0 ? high * 16 + low : high;
            bytes += static_cast<char>(value);
            // Both characters are consumed whether or not they were digits: "\x4G" sends the
            // single byte 4.
            i += 2;
        }
        else
            bytes += escaped;
    }
    return bytes;
}

std::string FourBitWords(const std::array<int, 4>& words)
{
    std::string text;
    // Words {1, 0, 0, 8} give "[1000][0000][0000][0001]".
    for (int w = 3; w >= 0; --w)
    {
        text += '[';
        for (int bit = 3; bit >= 0; --bit)
            text += (words[static_cast<std::size_t>(w)] >> bit) & 1 ? '1' : '0';
        text += ']';
    }
    return text;
}

} // namespace plc
