/*
 * Turns raw reader bytes into packets and packets into a line, barcodes and a lane, without
 * touching the port. PacketAssembler collects bytes up to a terminator and asks IsRefusedPacket
 * whether to keep the result; SplitHeader then separates line and barcode, and SplitAtSeparators
 * cuts the barcode. Refusing and splitting follow the same PacketRules, so a change to one header
 * mode has to be made in both. LaneOfPacket needs the packet with its header still on.
 */
#include "engine/results/barcode/BarcodePacket.h"

#include "platform/text/Text.h"

namespace kyv::results::barcode
{

namespace
{

bool IsTerminator(char c)
{
    return c == '\r' || c == '\n';
}

int HexDigitValue(char c)
{
    return kyv::text::HexDigitValue(c);
}

// The byte of two hexadecimal characters, read as far as they are digits
// (none gives 0).
char HexByte(char high, char low)
{
    // '4' and '1' give 65, '4' and 'g' give 4.
    int value = 0;
    for (char c : {high, low})
    {
        const int digit = HexDigitValue(c);
        if (digit < 0)
            break;
        value = value * 16 + digit;
    }
    return static_cast<char>(value);
}

} // namespace

void PacketAssembler::Begin()
{
    packet_.clear();
    taken_ = 0;
}

PacketAssembler::Step PacketAssembler::Feed(char c)
{
    // Terminators count as well, so a stream of nothing else also reaches the limit. One that
    // arrives while the packet is empty is otherwise ignored, which swallows the line feed after a
    // carriage return.
    ++taken_;
    if (!IsTerminator(c))
        packet_.push_back(c);
    else if (!packet_.empty())
    {
        // A good packet returns before the limit is tested, so one completed by the 400th byte is
        // still delivered. It stays in packet_ until Begin, which must come before the next Feed.
        if (!IsRefusedPacket(packet_, rules_))
            return Step::Good;
        packet_.clear();
        return Step::Refused;
    }
    if (Exhausted())
        packet_.clear();
    return Step::More;
}

bool IsRefusedPacket(std::string_view packet, const PacketRules& rules)
{
    if (packet.empty())
        return true;
    if (!rules.headersEnabled)
        return false;
    // The size test has to come first, as packet[1] does not exist in a one-character packet.
    if (packet.size() == 1 || packet[1] == kCancel)
        return true;
    if (!rules.headers.empty())
    {
        const char last = packet.back();
        if (last == kCancel || rules.headers.find(last) != std::string::npos)
            return true;
    }
    return false;
}

PacketLine SplitHeader(std::string_view packet, const PacketRules& rules)
{
    PacketLine result;
    if (!rules.headersEnabled)
    {
        result.line = 0;
        result.barcode = std::string(packet);
    }
    else if (rules.headers.empty())
    {
        if (!packet.empty())
        {
            result.line = static_cast<unsigned char>(packet[0]) - '0';
            result.barcode = std::string(packet.substr(1));
        }
    }
    else
    {
        std::size_t run = 0;
        while (run < packet.size() && rules.headers.find(packet[run]) != std::string::npos)
            ++run;
        if (run > 0)
        {
            result.line = static_cast<int>(rules.headers.find(packet[run - 1]));
            result.barcode = std::string(packet.substr(run));
        }
    }
    // This also catches a first character that is no digit, as '/' gives -1 and 'A' gives 17.
    if (result.line < 0 || result.line >= rules.lines)
        result.line = -1;
    return result;
}

std::vector<std::string> SplitAtSeparators(std::string_view barcode, std::string_view separator)
{
    std::vector<std::string> pieces;
    if (separator.empty())
    {
        pieces.emplace_back(barcode);
        return pieces;
    }
    std::size_t start = 0;
    while (start <= barcode.size())
    {
        // Each character of the separator cuts by itself: ";," turns "A;;B," into "A" and "B".
        const std::size_t end = barcode.find_first_of(separator, start);
        const std::size_t stop = end == std::string_view::npos ? barcode.size() : end;
        if (stop > start)
            pieces.emplace_back(barcode.substr(start, stop - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return pieces;
}

std::string DecodeInitString(std::string_view text)
{
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '\\')
        {
            decoded.push_back(text[i]);
            continue;
        }
        if (++i >= text.size())
            break;
        const char escaped = text[i];
        if (escaped == 'n')
            decoded.push_back('\n');
        else if (escaped == 'r')
            decoded.push_back('\r');
        else if (escaped == 'x' && i + 2 < text.size())
        {
            // Both characters are used up even if the second is no digit.
            decoded.push_back(HexByte(text[i + 1], text[i + 2]));
            i += 2;
        }
        else
            decoded.push_back(escaped);
    }
    return decoded;
}

int LaneOfPacket(int line, std::string_view packet, bool dualLines, bool topBottomPerLane)
{
    if (line == 0)
        return 1;
    // For lines other than 0 the packet's first character decides the lane, not the line number.
    const int number =
        !packet.empty() && packet[0] >= '0' && packet[0] <= '9' ? packet[0] - '0' : -1;
    switch (number)
    {
    case 0:
        return 1;
    case 1:
        // Digit 1 means lane 2 only with dual lines that are not split into top and bottom.
        return dualLines && !topBottomPerLane ? 2 : 1;
    case 2:
    case 3:
        return 2;
    default:
        return -1;
    }
}

} // namespace kyv::results::barcode
