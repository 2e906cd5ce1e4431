// Ring strings, toggle strings and the sub-modes of the current application.

#include "LightingFixture.h"
#include "engine/lighting/device/ControllerBridges.h"
#include "support/peers/PeerSyncClock.h"

using namespace std::chrono_literals;
using kyv::sim::LightingControllerFamily;
using kyv::testing::ControllerWorld;
using kyv::testing::LightingWorkspace;
using kyv::testing::PeerSyncClock;
using kyv::testing::UnifiedMapStandIn;

namespace
{

class SubModesTest : public ::testing::Test
{
protected:
    // The machine type is set before Start. The checks use EXPECT because ASSERT cannot be used in
    // a constructor. The sub-modes have masks 1, 2 and 4 and different segments, so a frame shows
    // which of them was sent.
    SubModesTest()
    {
        theMachineType = "QM72ii";
        EXPECT_TRUE(world.Start());
        map.Add(
            3, "Components",
            {{"Primary", 0x01, 0xff, 1.0}, {"Second", 0x02, 0, 1.0}, {"Third", 0x04, 0x0f, 0.5}});
    }

    // Empties the peer's list after reading it, so each call returns just the frames since the
    // last one. Sync comes first, or frames still on their way would be missed.
    std::vector<std::string> Sent()
    {
        EXPECT_TRUE(world.peer.Sync());
        std::vector<std::string> frames = world.peer.FrameTexts();
        world.peer.ClearFrames();
        return frames;
    }

    LightingWorkspace workspace;
    ControllerWorld world{LightingControllerFamily::LQC410};
    UnifiedMapStandIn map;
    // Declared after the map, so the link is removed before the map is destroyed.
    LinkInstallation<InspectionRunLightingLink> installed =
        install_inspection_run_lighting_link(map);
};

TEST_F(SubModesTest, RingStringsAreTwoLowercaseHexBytesAndAStar)
{
    // Two digits are the minimum, not a limit: 5 and 0xA become "05" and "0a", while 0x100 keeps
    // its three digits and gives "10000*".
    const struct
    {
        int ring, segment;
        const char* text;
    } cases[] = {{0x40, 0xFF, "40ff*"}, {0x100, 0, "10000*"}, {0, 0, "0000*"}, {5, 0xA, "050a*"}};
    for (const auto& c : cases)
    {
        // The third argument, 99, must leave no trace in the text.
        world.controller.CreateRingStringAndSendToLightingController(c.ring, c.segment, 99);
        EXPECT_EQ(Sent(), std::vector<std::string>{c.text});
    }
    world.controller.SetSuppressRingStrings(true);
    world.controller.CreateRingStringAndSendToLightingController(1, 1, 0);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(SubModesTest, ToggleStringsCoverHalvesOfTheFlags)
{
    // Flag 6 is set in a list of eight and in one of seven. Both must give "40", so the first half
    // is four flags even when the count is odd.
    std::vector<int> eight(8, 0);
    eight[6] = 1;
    std::vector<int> seven(7, 0);
    seven[6] = 1;
    world.controller.CalculateToggleLightStringAndSendToController(eight, {});
    world.controller.CalculateToggleLightStringAndSendToController(seven, {});
    // The second half is written first. Of 1, 0, 0, 1 the second half 0, 1 gives 2 and the first
    // half 1, 0 gives 1, hence "21". An empty segment list gives "ff".
    world.controller.CalculateToggleLightStringAndSendToController(seven, {1, 0, 0, 1});
    EXPECT_EQ(Sent(), (std::vector<std::string>{"40ff*", "40ff*", "4021*"}));
    EXPECT_EQ(world.controller.CalculateBitPatternToToggleLights({}), "");
    // A half of fifty set flags is a 50-bit number and takes 13 hex digits, so two halves make 26.
    // Arithmetic in 32 bits would lose digits.
    EXPECT_EQ(world.controller.CalculateBitPatternToToggleLights(std::vector<int>(100, 1)).size(),
              26u);

    std::vector<int> values = {9};
    // 5 is 101 in binary. The lowest bit comes first and eight entries are appended, after the 9
    // already in the vector.
    LightingController_IO::CalculateRingValuesFromBitString(values, 5);
    EXPECT_EQ(values, (std::vector<int>{9, 1, 0, 1, 0, 0, 0, 0, 0}));
}

TEST_F(SubModesTest, TogglingWrapsAndAnUnknownNameGivesTheFirst)
{
    world.controller.InitialiseSubModeInfoFromUnifiedLightMap();
    ASSERT_EQ(world.controller.SubModes().size(), 3u);
    EXPECT_EQ(world.controller.ApplicationName(), "Components");

    const struct
    {
        const char* from;
        const char* to;
        int mask;
    } cases[] = {{"Primary", "Second", 2}, {"Third", "Primary", 1}, {"Nope", "Primary", 1}};
    for (const auto& c : cases)
    {
        std::string next;
        std::vector<int> rings;
        world.controller.ToggleThroughSubModesForCurrentApplicationMode(c.from, next, rings);
        EXPECT_EQ(next, c.to) << c.from;
        // Turns the first three ring flags back into a mask, to compare with the masks given to
        // the map.
        EXPECT_EQ(rings[0] + 2 * rings[1] + 4 * rings[2], c.mask) << c.from;
    }
    std::string first;
    std::vector<int> rings;
    world.controller.GetSubModesForCurrentApplicationMode(first, rings);
    EXPECT_EQ(first, "Primary");
    // Four frames, one for each of the three toggles and one for GetSubModes, which also switches
    // the lights and does not just report them.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"0200*", "01ff*", "01ff*", "01ff*"}));
}

TEST_F(SubModesTest, RingsAndLasersOffAndBackOnForTheLqc410)
{
    PeerSyncClock clock([&] { world.peer.Sync(); });
    kyv::timing::ScopedClock scoped(clock);
    const auto start = clock.SteadyNow();
    current_light_mode = 44;
    world.controller.SetLightingRingsAndLasersForQM(false);
    ASSERT_TRUE(world.peer.Sync());
    const auto frames = world.peer.Frames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].text, "0000*");
    // The frame is due after a 100 ms pause, so the wait comes before the switching off.
    EXPECT_EQ(frames[0].at - start, 100ms);
    EXPECT_EQ(current_light_mode, 0);
    EXPECT_EQ(use_unified_primary_lighting, 0);
    world.peer.ClearFrames();

    world.controller.SetLightingRingsAndLasersForQM(true);
    // The primary sub-mode's ring mask is 01, but the segment is sent as 00, unlike the "01ff*"
    // that toggling to the same sub-mode sends.
    EXPECT_EQ(Sent(), std::vector<std::string>{"0100*"});
    EXPECT_EQ(use_unified_primary_lighting, 1);

    // An application without a primary sub-mode switches nothing.
    current_application = 9;
    world.controller.SetLightingRingsAndLasersForQM(true);
    EXPECT_TRUE(Sent().empty());
}

// A head switched in the current light mode (the intensity page's click)
// reaches the controller as that mode's rings; without the controller's
// light map the older outputs switch it and the controller hears nothing.
TEST_F(SubModesTest, TheCurrentLightModeReachesTheControllerAsItsRings)
{
    current_light_mode = 0x85; // two heads and the older laser bit
    // 0x85 has bits 0, 2 and 7. Bit 7 is not passed on, which leaves 0x05 and gives "0500*".
    set_current_light_mode();
    EXPECT_EQ(Sent(), std::vector<std::string>{"0500*"});
    current_light_mode = -1; // never applied: every head
    set_current_light_mode();
    // In -1 every bit is set, and the seven that count as rings leave 7f.
    EXPECT_EQ(Sent(), std::vector<std::string>{"7f00*"});

    // Takes the map away while the controller stays, to show that the map decides which way the
    // lights are switched.
    reset_unified_light_map();
    current_light_mode = 0x05;
    set_current_light_mode();
    EXPECT_TRUE(Sent().empty());
}

TEST(SubModesOlder, RingsOffSendsNothingToAnOlderController)
{
    LightingWorkspace workspace;
    workspace.Write("data/LightingConfigurationValues.xml", "<LightingValues/>");
    ControllerWorld world(LightingControllerFamily::Older);
    ASSERT_TRUE(world.Start());
    // Fatal, because the silence checked below means something only if the controller really
    // counts as an older type.
    ASSERT_EQ(world.controller.GetLightingControllerType(), "RU101");
    world.controller.SetLightingRingsAndLasersForQM(false);
    ASSERT_TRUE(world.peer.Sync());
    EXPECT_TRUE(world.peer.FrameTexts().empty());
}

TEST(ControllerBridges, DoNothingWithoutAController)
{
    // No controller is set up here. The buffer starts with a known text, so a bridge that writes
    // to it before finding that out is noticed.
    char type[16] = "unchanged";
    EXPECT_EQ(lcio_get_controller_type(type, sizeof type), 0);
    EXPECT_STREQ(type, "unchanged");
    // These two return nothing, so the check is just that they come back without a controller.
    lcio_create_ring_string_and_send(1, 2, 3);
    lcio_initialise_sub_mode_info();
}

} // namespace
