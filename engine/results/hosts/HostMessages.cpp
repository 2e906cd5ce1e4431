/*
 * Holds the text side of the host link: it parses the settings file, builds the frames to send and
 * splits the answers into fields. It does no input or output and keeps no state, so the results
 * depend on the arguments alone. Settings and answers share one splitter that drops empty pieces,
 * and callers count positions among the pieces that remain.
 */
#include "engine/results/hosts/HostMessages.h"

#include <charconv>
#include <climits>

namespace kyv::hosts
{
namespace
{

std::vector<std::string> SplitDroppingEmpty(std::string_view text, std::string_view separators)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // Start equal to the size is allowed and adds nothing; the next step moves past the end and
    // stops the loop. "a||b" gives "a" and "b".
    while (start <= text.size())
    {
        std::size_t end = text.find_first_of(separators, start);
        if (end == std::string_view::npos)
            end = text.size();
        if (end > start)
            pieces.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

std::optional<int> DecimalMilliseconds(const std::string& text)
{
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // The whole word must be a number that fits an int: "500ms" fails on the stop position, "-5"
    // on the sign, and "0" is accepted.
    if (error != std::errc() || stop != end || value < 0)
        return std::nullopt;
    return value;
}

// The barcode as a field of a frame: the field separator and the frame's
// own characters (STX, ETX, line ends) are replaced by "_", so that a
// misread code cannot move the fields after it.
std::string FrameField(std::string text)
{
    for (char& c : text)
        if (c == '|' || c == '\x02' || c == '\x03' || c == '\n' || c == '\r')
            c = '_';
    return text;
}

} // namespace

// Uses the second word of the first three non-empty lines as host, service and time-out. The first
// word is not checked, so the order of the lines matters; "Timeout 500 ms" gives 500, and further
// lines are ignored.
std::optional<HostSettings> ParseHostSettings(std::string_view text)
{
    if (text.size() > kHostSettingsMaxChars)
        return std::nullopt;
    // Carriage returns of a file written on a Windows host end lines too.
    const std::vector<std::string> lines = SplitDroppingEmpty(text, "\n\r");
    if (lines.size() < 3)
        return std::nullopt;
    std::string values[3];
    for (int i = 0; i < 3; ++i)
    {
        const std::vector<std::string> words = SplitDroppingEmpty(lines[i], " ");
        if (words.size() < 2)
            return std::nullopt;
        values[i] = words[1];
    }
    const std::optional<int> timeout = DecimalMilliseconds(values[2]);
    if (!timeout)
        return std::nullopt;
    return HostSettings{values[0], values[1], *timeout};
}

std::vector<std::string> SplitHostFields(std::string_view answer)
{
    return SplitDroppingEmpty(answer, "|");
}

std::vector<std::string> HostAnswerFields(std::string_view answer)
{
    std::vector<std::string> fields = SplitHostFields(answer);
    // Taking the first character is valid because the splitter yields no empty piece. The end mark
    // must not count as a field: STX|BACK|A1|0|ETX LF splits into five pieces and leaves four,
    // with the result "0" at index 3.
    if (!fields.empty() && fields.back().front() == '\x03')
        fields.pop_back();
    return fields;
}

std::string HostFrame(const std::string& rawBarcode, char kind, int number,
                      const std::string& panelCode)
{
    const std::string barcode = FrameField(rawBarcode);
    const std::string start = std::string("\x02|");
    const std::string end = "\x03\n";
    switch (kind)
    {
    case 'B':
        return start + "BREQ|" + barcode + "||||" + end;
    case 'C':
        // Barcode A1, panel code 01 and number 7 give STX|BCMP|A1|||01||7|||ETX LF. Kind 'I' has
        // the same separators with the number left empty.
        return start + "BCMP|" + barcode + "|||" + panelCode + "||" + std::to_string(number) +
               "|||" + end;
    case 'I':
        return start + "BCMP|" + barcode + "|||" + panelCode + "|||||" + end;
    default:
        return {};
    }
}

bool EndsHostAnswer(std::string_view text)
{
    // The size test comes first because size() - 2 would wrap for a shorter text. ReadAnswer
    // passes all it has collected, so an end mark split over two reads is still found.
    return text.size() >= 2 && text.substr(text.size() - 2) == "\x03\n";
}

} // namespace kyv::hosts
