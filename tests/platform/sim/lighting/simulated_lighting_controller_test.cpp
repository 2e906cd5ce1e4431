/*
 * Talks to the simulated lighting controller as a client does, through a serial port opened on the
 * device path it publishes, and checks both the replies and what the controller recorded.
 * Connected ties the two ends together; a test then writes frames with Send, reads answers with
 * Receive and looks at the controller's state. A write returning does not mean its frames have
 * been taken in, so the tests call Sync before they read that state.
 */
#include "platform/serial/SerialPort.h"
#include "platform/sim/lighting/SimulatedLightingController.h"
#include "platform/time/Clock.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using kyv::serial::ReadStatus;
using kyv::serial::SerialPort;
using kyv::sim::LightingControllerFamily;
using kyv::sim::SimulatedLightingController;

namespace
{

// ASSERT_EQ leaves only this helper, so after a short write the calling test is marked failed but
// runs on.
void Send(SerialPort& port, std::string_view text)
{
    const auto outcome =
        port.Write({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, 1000ms);
    ASSERT_EQ(outcome.written, text.size());
}

// Reads up to and including the '*' that ends a reply. Any status other than Byte also ends the
// loop, so a missing reply comes back as empty or partial text and fails the caller's comparison.
std::string Receive(SerialPort& port)
{
    std::string text;
    std::uint8_t byte = 0;
    while (port.ReadByte(byte, nullptr, 1000ms) == ReadStatus::Byte)
    {
        text.push_back(static_cast<char>(byte));
        if (byte == '*')
            break;
    }
    return text;
}

// The controller is declared before the port because the constructor body needs its device path to
// open the port, and members are destroyed in reverse, port first.
struct Connected
{
    explicit Connected(LightingControllerFamily family) : controller(family)
    {
        kyv::Error error;
        EXPECT_TRUE(port.Open(controller.DevicePath(), error)) << error.Text();
    }
    SimulatedLightingController controller;
    SerialPort port;
};

} // namespace

TEST(SimulatedLightingController, Lqc410KeepsWhatItIsToldAndAnswersQueries)
{
    Connected line(LightingControllerFamily::LQC410);
    line.controller.SetRevision("1.2R4");
    Send(line.port, "@1SC120*@2SS0*@3MC900*40ff*");
    Send(line.port, "@RV*");
    EXPECT_EQ(Receive(line.port), "@RV1.2R4*");
    Send(line.port, "@RYSC*");
    EXPECT_EQ(Receive(line.port), "@RV120*");
    ASSERT_TRUE(line.controller.Sync());
    EXPECT_EQ(line.controller.Current(1), 120);
    EXPECT_EQ(line.controller.StartupValue(2), 0);
    EXPECT_EQ(line.controller.MaximumCurrent(3), 900);
    // Channel 2 was sent a startup value but no current, and -1 tells that apart from a current of
    // 0.
    EXPECT_EQ(line.controller.Current(2), -1);
    EXPECT_EQ(line.controller.RingMask(), 0x40);
    EXPECT_EQ(line.controller.SegmentMask(), 0xff);
    EXPECT_EQ(
        line.controller.FrameTexts(),
        (std::vector<std::string>{"@1SC120*", "@2SS0*", "@3MC900*", "40ff*", "@RV*", "@RYSC*"}));
}

TEST(SimulatedLightingController, FaultKnobsSilenceOrPrefixTheReply)
{
    Connected line(LightingControllerFamily::LQC410);
    line.controller.SetNoiseBeforeReply("xy");
    Send(line.port, "@RV*");
    EXPECT_EQ(Receive(line.port), "xy@RV1.0*");

    line.controller.SetSilent(true);
    Send(line.port, "@RV*");
    ASSERT_TRUE(line.controller.Sync());
    // The one reply is the noisy one above; the silenced query adds none.
    EXPECT_EQ(line.controller.RepliesSent(), 1);
}

TEST(SimulatedLightingController, OlderControllerTakesChannelFrames)
{
    Connected line(LightingControllerFamily::Older);
    // The trailing "noise" has no \n\r behind it and is not counted as a frame.
    Send(line.port, "AD0V10P0\n\rAD7V80P0\n\rnoise");
    ASSERT_TRUE(line.controller.Sync());
    EXPECT_EQ(line.controller.ChannelValue(0), 10);
    EXPECT_EQ(line.controller.ChannelValue(7), 80);
    EXPECT_EQ(line.controller.FrameTexts().size(), 2u);
}

TEST(SimulatedLightingController, FramesCarryTheClockTimeOfTheirSync)
{
    kyv::timing::TestClock clock(0.0);
    kyv::timing::ScopedClock scoped(clock);
    Connected line(LightingControllerFamily::LQC410);
    const auto start = clock.SteadyNow();
    Send(line.port, "@1SC5*");
    // Without this Sync before the clock moves, the first frame could be taken in late and stamped
    // 50 ms as well.
    ASSERT_TRUE(line.controller.Sync());
    clock.Advance(50ms);
    Send(line.port, "@2SC6*");
    ASSERT_TRUE(line.controller.Sync());
    const auto frames = line.controller.Frames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].at - start, 0ms);
    EXPECT_EQ(frames[1].at - start, 50ms);
}
