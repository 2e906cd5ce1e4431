// The frames the serial lighting controller sends at start-up and the
// queries it asks, checked on a simulated controller.

#include "LightingFixture.h"
#include "support/peers/PeerSyncClock.h"

#include <algorithm>
#include <chrono>

using namespace std::chrono_literals;
using kyv::sim::LightingControllerFamily;
using kyv::testing::ControllerWorld;
using kyv::testing::LightingWorkspace;
using kyv::testing::PeerSyncClock;

namespace
{

// The same reader as in the files test. It sits in an unnamed namespace, so the two definitions do
// not clash when linked.
std::string DataFile(const char* name)
{
    return kyv::testing::TempDrives::ReadFile(std::filesystem::path(LIGHTING_TEST_DATA) / name);
}

// Counts lines, not occurrences: a line that has the text twice counts once. Matching part of a
// line lets the tests ignore whatever else the log puts on it.
int Count(const std::vector<std::string>& lines, const std::string& text)
{
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& line)
                                          { return line.find(text) != std::string::npos; }));
}

class ControllerPacketsTest : public ::testing::Test
{
protected:
    // Reads the file afresh on each call, so a test sees the lines written up to that moment.
    std::vector<std::string> ControllerLog() const
    {
        return LightingWorkspace::Lines(workspace.Read("log/LightingController.log"));
    }

    LightingWorkspace workspace;
};

TEST_F(ControllerPacketsTest, Lqc410StartupSendsEveryFrameInOrder50msApart)
{
    theMachineType = "QM72ii";
    // Both files must be in place before Start and the start-up send, because the expected frames
    // are made from their contents.
    workspace.Write("data/LQC410Initialisation.xml", DataFile("LQC410Initialisation.xml"));
    workspace.Write("data/LQC410LightingValues.xml", DataFile("LQC410LightingValues.xml"));
    ControllerWorld world(LightingControllerFamily::LQC410);
    ASSERT_TRUE(world.Start());
    // The clock is given the peer's Sync so that simulated time and the peer's received frames
    // stay in step. That is what allows exact times to be compared below.
    PeerSyncClock clock([&] { world.peer.Sync(); });
    kyv::timing::ScopedClock scoped(clock);
    // Taken after the clock is installed and before the first send, so that each frame's time is
    // measured from the same zero.
    const auto start = clock.SteadyNow();

    world.controller.SendStartupLightingValues();
    ASSERT_TRUE(world.peer.Sync());

    // The order is part of the check: first the MC frames of all eight rings, 800 for ring 1 up to
    // 870 for ring 8, then the SC frames, the SS frames and the two for ring 0.
    std::vector<std::string> expected;
    for (int ring = 1; ring <= 8; ++ring) // the indented file gives no empty frames
        expected.push_back("@" + std::to_string(ring) + "MC" + std::to_string(790 + 10 * ring) +
                           "*");
    // Positions 4 and 5 are the file's "45b" and "45g" on a QM72ii machine.
    for (const char* frame : {"@1SC101*", "@2SC102*", "@3SC103*", "@4SC104*", "@5SC106*",
                              "@6SC105*", "@7SC107*", "@8SC108*"})
        expected.push_back(frame);
    // SS0 goes to rings 1 to 7 only, while MC and SC go to all eight. This makes 8 + 8 + 7 + 2 =
    // 25 frames.
    for (int ring = 1; ring <= 7; ++ring)
        expected.push_back("@" + std::to_string(ring) + "SS0*");
    expected.push_back("@0ET2000*");
    expected.push_back("@0TL1*");
    const auto frames = world.peer.Frames();
    // Fatal, because times checked against the wrong list of frames would only add noise.
    ASSERT_EQ(world.peer.FrameTexts(), expected);
    // The first frame is due at 50 ms, not at 0, so there is a pause before each frame. The 25th
    // is due at 1250 ms.
    for (std::size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(frames[i].at - start, 50ms * static_cast<int>(i + 1)) << frames[i].text;

    std::vector<int> minimum, maximum;
    int maxToController = 0;
    // All three results come back through the arguments: eight minimums, eight maximums and a
    // single limit for the controller.
    world.controller.SendInitialisationInformationToLightingController(minimum, maximum,
                                                                       maxToController);
    EXPECT_EQ(minimum, (std::vector<int>{10, 11, 12, 13, 14, 15, 16, 17}));
    EXPECT_EQ(maximum.size(), 8u);
    EXPECT_EQ(maxToController, 1500);
}

TEST_F(ControllerPacketsTest, OlderControllerGetsOneWriteOfEightChannelFrames)
{
    workspace.Write("data/LightingConfigurationValues.xml",
                    DataFile("LightingConfigurationValues.xml"));
    ControllerWorld world(LightingControllerFamily::Older);
    ASSERT_TRUE(world.Start());
    PeerSyncClock clock([&] { world.peer.Sync(); });
    kyv::timing::ScopedClock scoped(clock);

    world.controller.SendStartupLightingValues();
    ASSERT_TRUE(world.peer.Sync());
    std::vector<std::string> expected;
    // Channels 4 and 5 carry 106 and 105, so the list is not simply 101 plus the channel number.
    const int values[] = {101, 102, 103, 104, 106, 105, 107, 108};
    // Channels count from 0 here, while the LQC410's rings count from 1. Channel 0 gives
    // "AD0V101P0", ended by a line feed and then a carriage return, in that order.
    for (int channel = 0; channel < 8; ++channel)
        expected.push_back("AD" + std::to_string(channel) + "V" + std::to_string(values[channel]) +
                           "P0\n\r");
    EXPECT_EQ(world.peer.FrameTexts(), expected);
    EXPECT_TRUE(clock.Sleeps().empty()); // one write, nothing between the frames
}

TEST_F(ControllerPacketsTest, QueriesReadThePayloadAfterTheAt)
{
    ControllerWorld world(LightingControllerFamily::LQC410);
    ASSERT_TRUE(world.Start());
    world.peer.SetRevision("1.2R4");
    // The whole payload: its letters R and V are kept.
    EXPECT_EQ(world.controller.QueryLQC410(0), "1.2R4");
    // The extra characters come before the reply. They must be skipped and not end up in the
    // answer.
    world.peer.SetNoiseBeforeReply("xyz");
    EXPECT_EQ(world.controller.QueryLQC410(0), "1.2R4");
    ASSERT_TRUE(world.peer.Sync());
    // Each query sends one frame, and the noise must not cause a second attempt.
    EXPECT_EQ(world.peer.FrameTexts(), (std::vector<std::string>{"@RV*", "@RV*"}));
    // Query number 7 gives an empty text. It is asked after the frames were compared, so the
    // two-frame check above does not cover it.
    EXPECT_EQ(world.controller.QueryLQC410(7), "");
}

TEST_F(ControllerPacketsTest, SilentControllerGetsThreeAttemptsEachBouncingThePort)
{
    ControllerWorld world(LightingControllerFamily::LQC410);
    ASSERT_TRUE(world.Start());
    world.peer.SetSilent(true);
    PeerSyncClock clock([&] { world.peer.Sync(); });
    kyv::timing::ScopedClock scoped(clock);
    const auto start = clock.SteadyNow();

    EXPECT_EQ(world.controller.QueryLQC410(1), "");
    ASSERT_TRUE(world.peer.Sync());
    const auto frames = world.peer.Frames();
    // Fatal, so that the time checks run on exactly three attempts.
    ASSERT_EQ(frames.size(), 3u);
    // Each attempt: a 500 ms read, the port closed for 100 ms, 250 ms pause.
    for (std::size_t i = 0; i < frames.size(); ++i)
    {
        EXPECT_EQ(frames[i].text, "@RYSC*");
        // 500 + 100 + 250 = 850, so the frames are due at 0, 850 and 1700 ms.
        EXPECT_EQ(frames[i].at - start, 850ms * static_cast<int>(i));
    }
    // Three lines for three attempts: the port is bounced after the last attempt as well, and it
    // must be open again when the query gives up.
    EXPECT_EQ(Count(ControllerLog(), "Receive Timeout, Bouncing Port"), 3);
    EXPECT_TRUE(world.controller.HasSerialPort());
}

TEST_F(ControllerPacketsTest, APortThatCannotReopenIsDroppedAndOpenedAtTheNextSend)
{
    ControllerWorld world(LightingControllerFamily::LQC410);
    ASSERT_TRUE(world.Start());
    world.peer.SetSilent(true);
    PeerSyncClock clock([&] { world.peer.Sync(); });
    kyv::timing::ScopedClock scoped(clock);

    // The path is changed while the port is open, so the first send still works. It is the
    // reopening after the timeout that fails.
    ASSERT_TRUE(kyv::serial::SetDevicePathForPort(ControllerWorld::kPort, "/dev/kyv-missing"));
    EXPECT_EQ(world.controller.QueryLQC410(0), "");
    EXPECT_FALSE(world.controller.HasSerialPort());
    EXPECT_GE(Count(ControllerLog(), "Could NOT Open Serial Port"), 1);

    // The path is put back but nothing reopens the port here. SendRawPacket has to do that itself,
    // as the controller holds no port at this point.
    ASSERT_TRUE(kyv::serial::SetDevicePathForPort(ControllerWorld::kPort, world.peer.DevicePath()));
    // Drops the query frame sent earlier, so that the list below holds only the raw packet.
    world.peer.ClearFrames();
    world.controller.SendRawPacket("0000*");
    ASSERT_TRUE(world.peer.Sync());
    EXPECT_EQ(world.peer.FrameTexts(), std::vector<std::string>{"0000*"});
}

TEST_F(ControllerPacketsTest, OlderSetLightingValuesSetsTheLightModeFromTheFlags)
{
    ControllerWorld world(LightingControllerFamily::Older);
    ASSERT_TRUE(world.Start());
    // A starting value that none of the calls produces, so each expected mode must have been set
    // by its call.
    current_light_mode = 12;
    const std::vector<std::string> values = {"10", "20", "30", "40", "50", "60", "70"};
    // The flag at index 4 gives light mode 1, not 16, so the mode is not simply the flags read as
    // bits by index.
    world.controller.SetLightingValues(std::vector<int>{0, 0, 0, 0, 1, 0, 0}, values, true);
    EXPECT_EQ(current_light_mode, 1);
    world.controller.SetLightingValues(std::vector<int>(7, 0), values, true);
    EXPECT_EQ(current_light_mode, 0);
    // Eight set flags give 127, the lowest seven bits. With false as the last argument the mode is
    // still set, but no frame is sent.
    world.controller.SetLightingValues(std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1}, values, false);
    EXPECT_EQ(current_light_mode, 127);
    ASSERT_TRUE(world.peer.Sync());
    // One frame from three calls: the first sends the flagged channel with its text "50", the
    // second has no flag set, and the third is told not to send.
    EXPECT_EQ(world.peer.FrameTexts(), std::vector<std::string>{"AD4V50P0\n\r"});
    EXPECT_EQ(world.peer.ChannelValue(4), 50);
}

TEST_F(ControllerPacketsTest, MissingPortGivesTheErrorTextAndLog)
{
    ASSERT_TRUE(kyv::serial::SetDevicePathForPort(9, "/dev/kyv-missing"));
    // Initialise gets the event by name, so the event is created first and held until the end of
    // the test.
    auto kill =
        kyv::kernel::CreateEvent("EvZqxKillRequest", kyv::kernel::EventReset::Manual, false);
    LightingController_IO controller;
    // The name is given with backslashes and a capital L, and the lines are read back from
    // log/LightingController.log in the workspace.
    controller.InitialiseLogging("Log\\LightingController.log");
    std::string error;
    EXPECT_FALSE(controller.Initialise("EvZqxKillRequest", 9, 9600, 0, 8, 0, 0, error));
    EXPECT_EQ(error, "Could NOT open COM9, Error = 2 , Please check that another program is not "
                     "using it.");
    EXPECT_FALSE(controller.HasSerialPort());
    // Released: the log was closed with its last line.
    const auto log = ControllerLog();
    // A failed Initialise must leave each line exactly once, so the exit path may not run twice.
    EXPECT_EQ(Count(log, "Could not initialise Serial Port, Exiting"), 1);
    EXPECT_EQ(Count(log, "LightingController Subsystem is exiting"), 1);
}

TEST_F(ControllerPacketsTest, WithoutALogFileNameThereAreNoLogsButSerialWorks)
{
    ControllerWorld world(LightingControllerFamily::LQC410);
    std::string error;
    world.controller.InitialiseLogging("");
    // Calls Initialise directly instead of world.Start(), so that the logging set up on the line
    // before is the one in force.
    ASSERT_TRUE(world.controller.Initialise("EvZqxKillRequest", ControllerWorld::kPort, 9600, 0, 8,
                                            0, 0, error))
        << error;
    world.controller.SendRawPacket("40ff*");
    ASSERT_TRUE(world.peer.Sync());
    // The first two characters of "40ff*" are the ring mask in hex, so the peer must hold 0x40.
    EXPECT_EQ(world.peer.RingMask(), 0x40);
    EXPECT_FALSE(std::filesystem::exists(workspace.Zqx() / "log" / "LightingController.log"));
    EXPECT_FALSE(std::filesystem::exists(workspace.Zqx() / "log" / "AutoCalibrationResults.log"));
    EXPECT_EQ(world.controller.GetNumberOfRings(), 3);
}

} // namespace
