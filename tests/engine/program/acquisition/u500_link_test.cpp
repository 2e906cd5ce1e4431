// The acquisition's stage and PSO strobe reach the simulated U500 board
// through the engine program's link.

#include "engine/acquisition/links/U500Link.h"
#include "engine/program/acquisition/U500ForAcquisition.h"
#include "platform/sim/u500/U500Simulator.h"

#include <gtest/gtest.h>

namespace
{

using kyv::sim::U500Board;

// The simulated board is one shared object that records calls and keeps scripted failures, so it
// is reset on both sides of each test. The u500 member outlives the installation each test makes
// from it.
class U500LinkTest : public ::testing::Test
{
protected:
    U500LinkTest() { U500Board().Reset(); }
    ~U500LinkTest() override { U500Board().Reset(); }
    U500ForAcquisition u500;
};

TEST_F(U500LinkTest, ThePsoCommandsReachTheBoardsPsoDevice)
{
    // Before the installation the link has nobody to answer it and gives no device, which shows
    // that the later success comes from u500.
    EXPECT_FALSE(u500_link().OpenPsoDevice(0).has_value());
    const LinkInstallation<U500Link> installed = install_u500_link(u500);

    const std::optional<std::intptr_t> device = u500_link().OpenPsoDevice(0);
    ASSERT_TRUE(device.has_value());
    U500Link::PsoBlock block{};
    block[0] = 250;
    EXPECT_EQ(u500_link().SendPsoCommand(*device, 0x40C, 0x800050, 0, block), 0);
    // The command arrives at the board as call 149, with its first two arguments in order. Closing
    // the device is seen as call 2.
    const auto commands = U500Board().Calls(149);
    ASSERT_EQ(commands.size(), 1u);
    ASSERT_GE(commands[0].values.size(), 2u);
    EXPECT_EQ(commands[0].values[0], 0x40C);
    EXPECT_EQ(commands[0].values[1], 0x800050);
    u500_link().ClosePsoDevice(*device);
    EXPECT_EQ(U500Board().CallCount(2), 1);

    // A board that cannot be opened gives no device.
    U500Board().FailCall(1, -1);
    EXPECT_FALSE(u500_link().OpenPsoDevice(0).has_value());
}

TEST_F(U500LinkTest, WithoutAnOpenBoardTheStageCallsFail)
{
    // The link is installed but no device is opened, so the -1 results come from the unopened
    // board.
    const LinkInstallation<U500Link> installed = install_u500_link(u500);
    EXPECT_EQ(u500_link().ZPosition(), -1);
    EXPECT_EQ(u500_link().Home(7), -1);
    int x = 0, y = 0;
    EXPECT_EQ(u500_link().GetPosition(x, y), -1);
}

} // namespace
