#pragma once
// The receiving side of the PLC link: one frame from a stream of characters.
// Characters before "@" are skipped; the header selects the data length
// (input packet 16, write reply 2); a query reply's data (after its two-
// character end code) runs to the "*" and is checked against the length the
// query asked for. Two check characters follow the data, then a trailer that
// ends at its carriage return (at most four characters). An "@" inside a frame or its trailer is
// the next frame's start: it is kept for the next call, and a frame it cuts
// short is bad. Only input packets have their check characters verified.

#include <functional>
#include <optional>
#include <string>

namespace plc
{

enum class FrameKind : int
{
    WriteReply = 0,
    InputPacket = 1,
    QueryReply = 3,
    BadFrame = 4,
    LinkEnded = 5,
};

struct ReceivedFrame
{
    FrameKind kind = FrameKind::LinkEnded;
    std::string header;
    // The data (a query reply's without its end code); for a bad frame what
    // was read of it.
    std::string data;
    // The header was unknown, or the input packet's check failed.
    bool unknownHeader = false;
    bool badCheck = false;
    // A query reply whose data is not as long as the query asked for (a late
    // reply to an earlier query).
    bool otherLength = false;
};

class FrameReceiver
{
public:
    // One character; false when the link ended (kill, stop, lost port).
    using ReadChar = std::function<bool(char&)>;

    // The longest query reply: 9999 words.
    static constexpr int kLongestQueryData = 4 * 9999;

    ReceivedFrame Receive(const ReadChar& read, int queryDataLength);

private:
    std::optional<char> pending_;
};

} // namespace plc
