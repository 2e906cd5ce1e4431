// CDefaultPLC against the simulated conveyor-width PLC: width bounds, the
// frames sent, each result code, time-outs and the kill request.

#include "engine/machineio/plc/DefaultPLC.h"
#include "platform/kernel/NamedObjects.h"
#include "platform/serial/PortNames.h"
#include "platform/sim/plc/SimulatedWidthPlc.h"
#include "platform/time/Clock.h"
#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;

namespace
{

class DefaultPlcTest : public ::testing::Test
{
protected:
    static constexpr int kPort = 6;

    DefaultPlcTest()
    {
        EXPECT_TRUE(peer.IsOpen()) << peer.Error();
        EXPECT_TRUE(kyv::serial::SetDevicePathForPort(kPort, peer.DevicePath()));
        peer.Start();
    }

    bool Open(const std::string& init = "") { return plc.Initialise(kPort, 9600, 0, 8, 0, init); }

    kyv::testing::TempDrives drives;
    kyv::kernel::Created<kyv::kernel::Event> kill =
        kyv::kernel::CreateEvent("EvZqxKillRequest", kyv::kernel::EventReset::Manual, false);
    kyv::sim::SimulatedWidthPlc peer;
    CDefaultPLC plc{"EvZqxKillRequest"};
};

struct ResultCase
{
    int plcCode;
    int result;
};

TEST_F(DefaultPlcTest, EachResultCodeOfThePlc)
{
    ASSERT_TRUE(Open());
    const ResultCase cases[] = {{11, 0},  {100, 3}, {102, 4}, {103, 5},
                                {104, 6}, {105, 7}, {106, 8}, {42, 9}};
    for (const ResultCase& c : cases)
    {
        peer.SetResultCode(c.plcCode);
        EXPECT_EQ(plc.SetConveyorWidth(250'500), c.result) << c.plcCode;
    }
    ASSERT_FALSE(peer.WidthFrames().empty());
    EXPECT_EQ(peer.WidthFrames()[0], "@00WD0135250556*\r");
}

TEST_F(DefaultPlcTest, WidthsOutsideTheBoundsAreRefusedWithoutSending)
{
    ASSERT_TRUE(Open());
    EXPECT_EQ(plc.SetConveyorWidth(59'999), 7);
    EXPECT_EQ(plc.SetConveyorWidth(450'100), 7);
    ASSERT_TRUE(peer.Sync());
    EXPECT_TRUE(peer.WidthFrames().empty());
    EXPECT_EQ(plc.SetConveyorWidth(60'000), 0);
    EXPECT_EQ(plc.SetConveyorWidth(450'099), 0);
    ASSERT_EQ(peer.WidthFrames().size(), 2u);
    EXPECT_EQ(peer.WidthFrames()[0].substr(0, 13), "@00WD01350600");
    EXPECT_EQ(peer.WidthFrames()[1].substr(0, 13), "@00WD01354500");
}

TEST_F(DefaultPlcTest, ConfirmationsNoiseAndUnexpectedFrames)
{
    ASSERT_TRUE(Open());
    // More confirmations and characters between frames are waited through.
    peer.SetExtraConfirmations(2);
    peer.SetNoiseBeforeResult("xx\n");
    EXPECT_EQ(plc.SetConveyorWidth(300'000), 0);
    peer.SetExtraConfirmations(0);
    peer.SetNoiseBeforeResult("");
    // A frame of 100 characters without a carriage return is dropped; one
    // whose carriage return is its 100th character is a frame, and as the
    // answer it is neither confirmation nor result.
    peer.SetNoiseBeforeResult("@" + std::string(120, '0'));
    EXPECT_EQ(plc.SetConveyorWidth(300'000), 0);
    peer.SetNoiseBeforeResult("@" + std::string(99, '0'));
    EXPECT_EQ(plc.SetConveyorWidth(300'000), 0);
    peer.SetNoiseBeforeResult("@" + std::string(98, '0') + "\r");
    EXPECT_EQ(plc.SetConveyorWidth(300'000), 9);
    std::this_thread::sleep_for(50ms);
    // A first answer other than the confirmation (the result frame that
    // follows is discarded by the next request).
    peer.SetNoiseBeforeResult("");
    peer.SetConfirmation("@00WD13");
    EXPECT_EQ(plc.SetConveyorWidth(300'000), 9);
    std::this_thread::sleep_for(50ms);
    // An answer that is neither confirmation nor result.
    peer.SetConfirmation("@00WD00");
    peer.SetNoiseBeforeResult("@00RD00\r");
    EXPECT_EQ(plc.SetConveyorWidth(300'000), 9);
}

TEST_F(DefaultPlcTest, NoAnswerTimesOutAndTheKillRequestEndsTheWait)
{
    // Ten times faster than real time: the 3 s wait for the confirmation
    // still lasts 300 ms, time enough for the peer's answer on a busy
    // machine; the 150 s wait for the result far outlasts the kill.
    kyv::timing::TestClock clock(0.1);
    kyv::timing::ScopedClock scoped(clock);
    ASSERT_TRUE(Open());
    peer.SetConfirmation("");
    EXPECT_EQ(plc.SetConveyorWidth(300'000), 2);

    peer.SetConfirmation("@00WD00");
    peer.SetSilentAfterConfirmation(true);
    std::thread killer(
        [&]
        {
            std::this_thread::sleep_for(200ms);
            kill.object->Set();
        });
    EXPECT_EQ(plc.SetConveyorWidth(300'000), 10);
    killer.join();
}

TEST_F(DefaultPlcTest, InitialisationStringIsSentWithItsEscapes)
{
    ASSERT_TRUE(Open("\\x41\\r"));
    ASSERT_TRUE(peer.Sync());
    EXPECT_EQ(peer.Received(), "A\r");
}

TEST_F(DefaultPlcTest, LoggingAndAPortThatCannotOpen)
{
    const std::string log = (drives.DriveC() / "plc.log").string();
    EXPECT_TRUE(plc.InitialiseLogging("c:\\plc.log"));
    EXPECT_FALSE(plc.InitialiseLogging("c:\\plc.log"));
    ASSERT_TRUE(Open());
    EXPECT_EQ(plc.SetConveyorWidth(10), 7);
    EXPECT_TRUE(plc.ReleaseLogging());
    EXPECT_FALSE(plc.ReleaseLogging());
    const std::string text = kyv::testing::TempDrives::ReadFile(log);
    EXPECT_NE(text.find("Requested Width Out of Bounds, Aborting"), std::string::npos);

    CDefaultPLC second("EvZqxKillRequest");
    EXPECT_FALSE(second.Initialise(kPort, 9600, 0, 8, 0, ""));
    EXPECT_EQ(second.SetConveyorWidth(300'000), 9);
}

} // namespace
