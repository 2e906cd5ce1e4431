// The PLC link's receiver on character streams: frame kinds, check
// characters, garbage, trailers and frames cut short.

#include "engine/machineio/plc/FrameReceiver.h"
#include "engine/machineio/plc/PlcFrames.h"

#include <gtest/gtest.h>

namespace
{

// Receives every frame of `stream` until it runs out.
std::vector<plc::ReceivedFrame> ReceiveAll(const std::string& stream, int queryLength = 0)
{
    // One receiver serves the whole stream, since what it keeps from one frame, such as the start
    // of the next, must reach the following call.
    plc::FrameReceiver receiver;
    std::size_t at = 0;
    // Answering false stands for the end of the link; the receiver then returns LinkEnded, which
    // ends the loop below.
    auto read = [&](char& c)
    {
        if (at >= stream.size())
            return false;
        c = stream[at++];
        return true;
    };
    std::vector<plc::ReceivedFrame> frames;
    for (;;)
    {
        plc::ReceivedFrame frame = receiver.Receive(read, queryLength);
        if (frame.kind == plc::FrameKind::LinkEnded)
            return frames;
        frames.push_back(frame);
    }
}

// One digit for each frame, in order, so a case can state its expected frames as a short string
// such as "40".
std::string Kinds(const std::vector<plc::ReceivedFrame>& frames)
{
    std::string kinds;
    for (const auto& frame : frames)
        kinds += std::to_string(static_cast<int>(frame.kind));
    return kinds;
}

// Header and data without check characters; the cases append "5C*\r" themselves so that they can
// also spoil it.
const std::string kPacket = "@00EX0001000000000000";
const std::string kReply = "@00WD00";

} // namespace

TEST(FrameReceiver, StreamsOfFrames)
{
    struct Case
    {
        const char* name;
        std::string stream;
        const char* kinds;
    };
    const Case cases[] = {
        {"input packet", kPacket + "5C*\r", "1"},
        {"wrong check", kPacket + "5D*\r", "4"},
        {"garbage between frames", "xx\n" + plc::Frame(kReply) + "\n\n#" + plc::Frame(kReply),
         "00"},
        {"unknown header, then the next frame", "@00XY12*\r" + plc::Frame(kReply), "40"},
        {"four-character trailer", kPacket + "5C*\r\n\n" + kPacket + "5C*\r", "11"},
        {"trailer without carriage return", kPacket + "5C*" + kPacket + "5C*\r", "11"},
        {"frame cut short by the next", "@00EX0001" + plc::Frame(kReply), "40"},
        {"header cut short by the next", "@0" + plc::Frame(kReply), "40"},
    };
    // In the cut-short cases an "@" inside a frame ends it as bad (4) and also begins the next
    // one, which still arrives whole (0). Likewise a missing carriage return must not swallow the
    // "@" that follows.
    for (const Case& c : cases)
        EXPECT_EQ(Kinds(ReceiveAll(c.stream)), c.kinds) << c.name;
}

TEST(FrameReceiver, DataOfEachKind)
{
    // The length 8 counts the reply's data characters, without the "00" after its header. The
    // closing "@00XY" has no trailer, yet it is reported once its five header characters are in.
    const auto frames = ReceiveAll(kPacket + "5C*\r" + plc::Frame("@00RD0012345678") + "@00XY", 8);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].data, "0001000000000000");
    EXPECT_EQ(frames[1].kind, plc::FrameKind::QueryReply);
    EXPECT_EQ(frames[1].data, "12345678");
    EXPECT_TRUE(frames[2].unknownHeader);
    EXPECT_EQ(frames[2].header, "@00XY");

    // A reply of another length than the query asked for is marked.
    const auto late = ReceiveAll(plc::Frame("@00RD0012345678") + plc::Frame("@00RD001234"), 4);
    ASSERT_EQ(late.size(), 2u);
    // Eight digits against the four asked for: the frame is still delivered, with its mark, and
    // the next reply is unaffected.
    EXPECT_TRUE(late[0].otherLength);
    EXPECT_FALSE(late[1].otherLength);
    EXPECT_EQ(late[1].data, "1234");
    // A reply that the next frame cuts short is bad.
    EXPECT_EQ(Kinds(ReceiveAll("@00RD0012" + plc::Frame(kReply), 4)), "40");
}
