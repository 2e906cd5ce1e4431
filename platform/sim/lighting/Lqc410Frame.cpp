/*
 * Parses the text of one controller frame into a kind with its numbers, and passes the kinds that
 * change the light on to a LightModel. ParseLqc410Frame tries the fixed queries first, then a ring
 * value, then a hexadecimal ring string, and has FrameNumber convert each number. The kind stays
 * Other until all parts have been read, so a half-valid frame carries no partial fields.
 */
#include "platform/sim/lighting/Lqc410Frame.h"

#include <cctype>
#include <charconv>

namespace kyv::sim
{

namespace
{

// Also keeps out a minus sign, which FrameNumber alone would accept in a mask.
bool AllHex(std::string_view text)
{
    for (const char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

} // namespace

std::optional<int> FrameNumber(std::string_view text, int base)
{
    int value = 0;
    // from_chars takes a minus sign but no plus sign or blanks, and reports a number too large for
    // int as an error. The comparison with the end of the text refuses a tail, as in "12x".
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

Lqc410Frame ParseLqc410Frame(std::string_view frame)
{
    Lqc410Frame parsed;
    if (!frame.ends_with('*'))
        return parsed;
    const std::string_view body = frame.substr(0, frame.size() - 1);
    if (body == "@RV")
        parsed.kind = Lqc410Frame::Kind::RevisionQuery;
    else if (body == "@RYSC")
        parsed.kind = Lqc410Frame::Kind::ValuesQuery;
    else if (body.size() > 3 && body.front() == '@')
    {
        // "@<ring><command><value>": the command is two letters after the digits.
        std::size_t digits = 1;
        while (digits < body.size() && std::isdigit(static_cast<unsigned char>(body[digits])))
            ++digits;
        // For "@2SC150" digits is 2 here: the ring is "2", the command "SC" and the value starts
        // at index 4. The length test below keeps substr from starting past the end, which would
        // throw.
        const auto ring = FrameNumber(body.substr(1, digits - 1));
        if (!ring || digits + 2 > body.size())
            return parsed;
        const auto value = FrameNumber(body.substr(digits + 2));
        if (!value)
            return parsed;
        parsed.kind = Lqc410Frame::Kind::RingValue;
        parsed.ring = *ring;
        parsed.command = std::string(body.substr(digits, 2));
        parsed.value = *value;
    }
    else if (body.size() >= 4 && AllHex(body))
    {
        // A ring string: the segment mask in the last two digits.
        const auto ring = FrameNumber(body.substr(0, body.size() - 2), 16);
        const auto segment = FrameNumber(body.substr(body.size() - 2), 16);
        if (!ring || !segment)
            return parsed;
        parsed.kind = Lqc410Frame::Kind::RingString;
        parsed.ringMask = *ring;
        parsed.segmentMask = *segment;
    }
    return parsed;
}

void ApplyLqc410Light(const Lqc410Frame& frame, LightModel& model)
{
    // Ring 0 or 4 of a frame becomes -1 or 3 here, which SetCurrent ignores.
    if (frame.kind == Lqc410Frame::Kind::RingValue && frame.command == "SC")
        model.SetCurrent(frame.ring - 1, frame.value);
    else if (frame.kind == Lqc410Frame::Kind::RingString)
        model.SelectRings(frame.ringMask);
}

} // namespace kyv::sim
