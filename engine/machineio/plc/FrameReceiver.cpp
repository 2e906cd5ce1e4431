/*
 * Cuts one PLC frame at a time out of a character source and classifies it by its header. Receive
 * handles the fixed-length kinds itself and leaves query replies, whose data runs to a terminator,
 * to ReceiveQueryData. Both read through the same lambda and share the last character read, the
 * cut flag and the pending "@", which is the only state carried from one call to the next.
 */
#include "engine/machineio/plc/FrameReceiver.h"

#include "engine/machineio/plc/PlcFrames.h"

#include <algorithm>

namespace plc
{

namespace
{

constexpr int kInputDataLength = 16;
constexpr int kWriteReplyDataLength = 2;
constexpr int kEndCodeLength = 2;
constexpr int kCheckLength = 2;
constexpr int kMaxTrailer = 4;

} // namespace

namespace
{

template <class Next>
ReceivedFrame ReceiveQueryData(ReceivedFrame& frame, Next& next, bool& cut, char& c,
                               int expectedLength, std::optional<char>& pending)
{
    // The data and the check characters run to the "*" (or the carriage
    // return of a PLC that leaves the "*" out).
    std::string body;
    // The limit stops a stream without a terminator from growing the body for ever.
    while (body.size() < static_cast<std::size_t>(FrameReceiver::kLongestQueryData + kCheckLength))
    {
        if (!next())
            return {};
        if (c == '@')
        {
            pending = c;
            cut = true;
            break;
        }
        if (c == '*' || c == '\r')
            break;
        body += c;
    }
    if (cut || body.size() < static_cast<std::size_t>(kCheckLength))
    {
        frame.kind = FrameKind::BadFrame;
        frame.data = frame.header + body;
        return frame;
    }
    // The last two characters are the check: with 8 expected, a body of 10 leaves 8 of data.
    // Another length only sets otherLength, and the frame keeps its kind.
    frame.data = body.substr(0, body.size() - kCheckLength);
    frame.otherLength = frame.data.size() != static_cast<std::size_t>(expectedLength);
    // If the body ended at the carriage return, nothing more is read here.
    for (int i = 0; i < kMaxTrailer && c != '\r'; ++i)
    {
        if (!next())
            return {};
        if (c == '@')
        {
            pending = c;
            break;
        }
    }
    return frame;
}

} // namespace

ReceivedFrame FrameReceiver::Receive(const ReadChar& read, int queryDataLength)
{
    ReceivedFrame frame;
    char c = 0;
    auto next = [&]() -> bool
    {
        // The kept "@" comes before new input, so the next frame does not lose its start.
        if (pending_)
        {
            c = *pending_;
            pending_.reset();
            return true;
        }
        return read(c);
    };
    do
    {
        if (!next())
            return frame;
    } while (c != '@');

    bool cut = false;
    // Collects `count` characters; an "@" is kept for the next frame.
    auto collect = [&](std::string* into, int count) -> bool
    {
        for (int i = 0; i < count && !cut; ++i)
        {
            if (!next())
                return false;
            if (c == '@')
            {
                pending_ = c;
                cut = true;
            }
            else if (into)
                *into += c;
        }
        return true;
    };

    frame.header = "@";
    // The kind is still LinkEnded here, so the partial frame can be returned; once a kind is set,
    // a lost link has to return an empty frame instead.
    if (!collect(&frame.header, kHeaderLength - 1))
        return frame;
    int dataLength = 0;
    if (cut)
        frame.kind = FrameKind::BadFrame;
    else if (frame.header == kInputHeader)
    {
        frame.kind = FrameKind::InputPacket;
        dataLength = kInputDataLength;
    }
    else if (frame.header == kWriteHeader)
    {
        frame.kind = FrameKind::WriteReply;
        dataLength = kWriteReplyDataLength;
    }
    else if (frame.header == kQueryHeader)
    {
        frame.kind = FrameKind::QueryReply;
        if (!collect(nullptr, kEndCodeLength))
            return {};
        // An "@" inside the end code is already pending. The first read there takes it back, sets
        // it aside again and reports a bad frame.
        return ReceiveQueryData(frame, next, cut, c,
                                std::clamp(queryDataLength, 0, kLongestQueryData), pending_);
    }
    else
    {
        // The rest of the frame stays unread; the next call skips it while looking for "@".
        frame.kind = FrameKind::BadFrame;
        frame.unknownHeader = true;
        frame.data = frame.header;
        return frame;
    }

    std::string check;
    if (!collect(&frame.data, dataLength) || !collect(&check, kCheckLength))
        return {};
    if (cut)
    {
        frame.kind = FrameKind::BadFrame;
        frame.data = frame.header + frame.data;
        return frame;
    }
    // An "@" here sets cut only after the test above, so the complete frame stays valid.
    for (int i = 0; i < kMaxTrailer && !cut && c != '\r'; ++i)
        if (!collect(nullptr, 1))
            return {};
    if (frame.kind == FrameKind::InputPacket && FrameCheck(frame.header + frame.data) != check)
    {
        frame.kind = FrameKind::BadFrame;
        frame.badCheck = true;
    }
    return frame;
}

} // namespace plc
