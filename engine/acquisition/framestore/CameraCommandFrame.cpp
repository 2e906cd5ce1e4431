/*
 * Turns a numbered camera command and its value into the bytes to send, for two camera types with
 * different layouts. A table for each type gives the identifier or address and the number of value
 * bytes; both layouts then run from a start byte through header and data to an exclusive-or check
 * and an end byte. An empty result means that there is no frame for the request, so callers must
 * test for it before sending.
 */
#include "engine/acquisition/framestore/CameraCommandFrame.h"

namespace
{

struct A501kCommand
{
    int command;
    std::uint8_t identifier;
    int payloadBytes; // -1: the fixed reset payload; -2: value AND 0x73
};

// Commands the A501k does not know (the A402k-only settings) are absent
// here and listed in kA402kOnly.
constexpr A501kCommand kA501kCommands[] = {
    {66, 0x42, -1}, {160, 0xA0, 1}, {166, 0xA6, 3}, {168, 0xA8, 2}, {169, 0xA9, 2},  {170, 0xAA, 1},
    {171, 0xAB, 2}, {172, 0xAC, 1}, {192, 0xC0, 1}, {194, 0xC2, 2}, {198, 0xC6, -2}, {199, 0xC7, 1},
};

constexpr int kA402kOnly[] = {0, 4, 208, 209, 210, 211, 212, 213, 214, 215, 216, 217, 241};

struct A402kCommand
{
    int command;
    std::uint16_t address;
    int dataBytes; // -1: the integration time, 4 bytes in camera clock units
};

constexpr A402kCommand kA402kCommands[] = {
    {0, 0x1701, 1},    {4, 0x1701, 1},   {66, 0x0B01, 1},  {160, 0x1401, 1}, {161, 0x1801, 1},
    {166, 0x150D, -1}, {168, 0x1051, 2}, {169, 0x1041, 2}, {170, 0x1031, 2}, {171, 0x1021, 2},
    {172, 0x1D01, 1},  {192, 0x1031, 2}, {194, 0x1051, 2}, {198, 0x5001, 1}, {199, 0x5021, 1},
    {208, 0x5031, 1},  {209, 0x5011, 1}, {210, 0x5041, 1}, {211, 0x5051, 1}, {212, 0x5061, 1},
    {213, 0x5071, 1},  {214, 0x5081, 1}, {215, 0x5091, 1}, {216, 0x50A1, 1}, {217, 0x50B1, 1},
    {218, 0x50C1, 1},  {219, 0x50D1, 1}, {241, 0x1E01, 1},
};

// Lowest byte first: 0x1234 with a count of 2 appends 0x34, then 0x12. Bytes above the count are
// dropped.
void AppendLittleEndian(std::vector<std::uint8_t>& bytes, std::uint32_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF));
}

// Called with `first` = 1 to leave out the start byte, and before the end byte is appended, so the
// check covers neither.
std::uint8_t ExclusiveOr(const std::vector<std::uint8_t>& frame, std::size_t first)
{
    std::uint8_t check = 0;
    for (std::size_t i = first; i < frame.size(); ++i)
        check ^= frame[i];
    return check;
}

// Command 160 with value 5 gives 02 A0 01 05 A4 03, where A4 is A0 ^ 01 ^ 05.
std::vector<std::uint8_t> A501kFrame(int command, int value)
{
    for (int only : kA402kOnly)
        if (only == command)
            return {};
    std::vector<std::uint8_t> payload;
    std::uint8_t identifier = static_cast<std::uint8_t>(command);
    for (const A501kCommand& entry : kA501kCommands)
    {
        if (entry.command != command)
            continue;
        identifier = entry.identifier;
        if (entry.payloadBytes == -1)
            payload = {0xCF, 0x07};
        else if (entry.payloadBytes == -2)
            payload.push_back(static_cast<std::uint8_t>(value & 0x73));
        else
            AppendLittleEndian(payload, static_cast<std::uint32_t>(value), entry.payloadBytes);
        break;
    }
    // A command not in the table goes as its own identifier without payload.
    std::vector<std::uint8_t> frame{0x02, identifier, static_cast<std::uint8_t>(payload.size())};
    frame.insert(frame.end(), payload.begin(), payload.end());
    frame.push_back(ExclusiveOr(frame, 1));
    frame.push_back(0x03);
    return frame;
}

// Command 160 with value 5 gives 01 04 01 01 14 05 15 03: the third byte counts the data only, not
// the two address bytes after it. A command missing from the table gives an empty frame, not a
// bare identifier as in A501kFrame.
std::vector<std::uint8_t> A402kFrame(int command, int value)
{
    for (const A402kCommand& entry : kA402kCommands)
    {
        if (entry.command != command)
            continue;
        std::vector<std::uint8_t> data;
        if (entry.dataBytes == -1)
        {
            // The camera counts the integration time in units of 3.04.
            const float units = static_cast<float>(value) * 0.32894737f;
            // The fraction is cut off: 13000 becomes 4276 units, sent as B4 10 00 00.
            AppendLittleEndian(data, static_cast<std::uint32_t>(units), 4);
        }
        else
        {
            AppendLittleEndian(data, static_cast<std::uint32_t>(value), entry.dataBytes);
        }
        std::vector<std::uint8_t> frame{0x01, 0x04, static_cast<std::uint8_t>(data.size())};
        AppendLittleEndian(frame, entry.address, 2);
        frame.insert(frame.end(), data.begin(), data.end());
        frame.push_back(ExclusiveOr(frame, 1));
        frame.push_back(0x03);
        return frame;
    }
    return {};
}

} // namespace

std::vector<std::uint8_t> BuildCameraCommandFrame(int cameraType, int command, int value)
{
    switch (cameraType)
    {
    case CameraTypeA501k:
        return A501kFrame(command, value);
    case CameraTypeA402k:
        return A402kFrame(command, value);
    default:
        return {};
    }
}
