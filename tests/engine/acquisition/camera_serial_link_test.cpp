/*
 * Checks how camera commands become byte frames and how a serial link sends them. The frame
 * builder is tested alone first. The link tests then run against one shared simulated camera,
 * which stores the frames it receives, and read back both the link's result and the camera's
 * record. The fixture resets that camera before and after a test, so a model, reply mode or
 * missing library set by one test does not reach the next.
 */
#include "engine/acquisition/framestore/CameraCommandFrame.h"
#include "engine/acquisition/framestore/CameraSerialLink.h"
#include "platform/sim/camera/SimulatedCamera.h"
#include "platform/time/Clock.h"

#include "support/console/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using Bytes = std::vector<std::uint8_t>;
using kyv::sim::CameraModel;
using kyv::sim::ReplyMode;
using kyv::sim::SimulatedCamera;

TEST(CameraCommandFrame, BuildsBothModelsFrames)
{
    struct Case
    {
        int type, command, value;
        Bytes frame;
    };
    // The payload sits between a leading 0x01 or 0x02 and a closing 0x03, with the XOR of the
    // payload just before the end. For the first case 04^01^21^50^0F = 7B. The third case comes
    // out as 0x00, and that zero still has to be sent. An empty frame means the model does not
    // take the command.
    const std::vector<Case> cases{
        {CameraTypeA402k, 199, 15, {0x01, 0x04, 0x01, 0x21, 0x50, 0x0F, 0x7B, 0x03}},
        {CameraTypeA501k, 66, 0, {0x02, 0x42, 0x02, 0xCF, 0x07, 0x88, 0x03}},
        {CameraTypeA402k, 208, 100, {0x01, 0x04, 0x01, 0x31, 0x50, 0x64, 0x00, 0x03}},
        // Three bytes of the integration time, least significant first.
        {CameraTypeA501k,
         166,
         0x012345,
         {0x02, 0xA6, 0x03, 0x45, 0x23, 0x01, 0xA6 ^ 0x03 ^ 0x45 ^ 0x23 ^ 0x01, 0x03}},
        // The A402k counts the integration time in units of 3.04: 13000 -> 4276.
        {CameraTypeA402k,
         166,
         13000,
         {0x01, 0x04, 0x04, 0x0D, 0x15, 0xB4, 0x10, 0x00, 0x00,
          0x04 ^ 0x04 ^ 0x0D ^ 0x15 ^ 0xB4 ^ 0x10, 0x03}},
        // Sub-pixel precision is masked for the A501k.
        {CameraTypeA501k, 198, 0xFF, {0x02, 0xC6, 0x01, 0x73, 0xC6 ^ 0x01 ^ 0x73, 0x03}},
        // An unknown number goes to the A501k as its own identifier, without payload.
        {CameraTypeA501k, 0x55, 9, {0x02, 0x55, 0x00, 0x55, 0x03}},
        {CameraTypeA402k, 0x55, 9, {}},
        {CameraTypeA501k, 208, 100, {}},
        {CameraTypeA501k, 241, 3, {}},
        {3, 199, 15, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildCameraCommandFrame(c.type, c.command, c.value), c.frame)
            << "type " << c.type << " command " << c.command;
}

class CameraSerialLinkTest : public ::testing::Test
{
protected:
    CameraSerialLinkTest()
    {
        SimulatedCamera::Instance().Reset();
        kyv::timing::SetClock(&clock);
    }
    // The body runs before the member clock is destroyed, so the global clock pointer is cleared
    // while its target still exists.
    ~CameraSerialLinkTest() override
    {
        kyv::timing::SetClock(nullptr);
        SimulatedCamera::Instance().Reset();
    }

    kyv::timing::TestClock clock{0.0};
};

TEST_F(CameraSerialLinkTest, SendsACommandAndTakesTheAcknowledge)
{
    kyv::testing::ConsoleCapture console;
    SimulatedCamera::Instance().SetModel(CameraModel::A402k);
    CameraSerialLink link;
    ASSERT_TRUE(link.Open());
    EXPECT_EQ(link.SendCommand(CameraTypeA402k, 199, 15), 1);
    ASSERT_EQ(SimulatedCamera::Instance().ReceivedFrames().size(), 1u);
    EXPECT_EQ(SimulatedCamera::Instance().ReceivedFrames()[0],
              (Bytes{0x01, 0x04, 0x01, 0x21, 0x50, 0x0F, 0x7B, 0x03}));
    // The frame carries this address low byte first, as 0x21 0x50.
    EXPECT_EQ(SimulatedCamera::Instance().AlgorithmValues().at(0x5021), 15u);
    ASSERT_EQ(console.Lines().size(), 1u);
    // The console shows number and value in hexadecimal: 199 is c7 and 15 is f.
    EXPECT_EQ(console.Lines()[0], "Camera Command c7, f");
    // A command the model does not take is not sent.
    EXPECT_EQ(link.SendCommand(CameraTypeA501k, 208, 1), 0);
    EXPECT_EQ(SimulatedCamera::Instance().ReceivedFrames().size(), 1u);
}

TEST_F(CameraSerialLinkTest, AnythingButTheAcknowledgeIsAFailure)
{
    CameraSerialLink link;
    ASSERT_TRUE(link.Open());
    struct Case
    {
        ReplyMode mode;
        std::uint8_t byte;
        int result;
    };
    // All cases share one open link, so a failed exchange must not spoil the next one.
    for (const Case c : {Case{ReplyMode::Normal, 0, 1}, Case{ReplyMode::Silent, 0, 0},
                         Case{ReplyMode::FixedByte, 0x15, 0}, Case{ReplyMode::FixedByte, 0x00, 0}})
    {
        SimulatedCamera::Instance().SetReplyMode(c.mode, c.byte);
        EXPECT_EQ(link.SendCommand(CameraTypeA501k, 66, 0), c.result);
    }
    // The A501k refuses an A402k frame.
    SimulatedCamera::Instance().SetReplyMode(ReplyMode::Normal);
    // With normal replies restored, the 0 can only come from the model mismatch, not from the
    // fixed byte of the last case.
    EXPECT_EQ(link.SendCommand(CameraTypeA402k, 199, 15), 0);
}

TEST_F(CameraSerialLinkTest, WithoutTheLibraryTheLinkDoesNotOpen)
{
    SimulatedCamera::Instance().SetLibraryPresent(false);
    CameraSerialLink link;
    EXPECT_FALSE(link.Open());
    EXPECT_FALSE(link.IsOpen());
    // Sending on a link that never opened must fail with 0.
    EXPECT_EQ(link.SendCommand(CameraTypeA501k, 66, 0), 0);
}

TEST_F(CameraSerialLinkTest, ReadReplyOnlyClearsTheBuffer)
{
    CameraSerialLink link;
    ASSERT_TRUE(link.Open());
    link.SendCommand(CameraTypeA501k, 66, 0);
    EXPECT_EQ(link.ReadReply(0x99, 1)[0], 0);
}

} // namespace
