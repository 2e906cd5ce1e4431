// The simulated U500 board as the strobe's PSO device and the port board
// behind the kernel driver: the calls' own rules, apart from the drivers.

#include "platform/sim/portboard/PortBoardSimulator.h"
#include "platform/sim/u500/U500Simulator.h"
#include "platform/time/Clock.h"
#include "platform/vendor/motion/U500LibraryCalls.h"
#include "platform/vendor/portio/PortIoDriverCalls.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

using kyv::sim::PortBoard;
using kyv::sim::U500Board;

// Both simulated boards outlive a test, so each test starts by resetting them; otherwise recorded
// calls, planned failures and fault bits would carry over.
class U500BoardTest : public ::testing::Test
{
protected:
    U500BoardTest()
    {
        U500Board().Reset();
        PortBoard().Reset();
    }
    // Must stand before scoped, which is built from it: members are made in this order and
    // destroyed in reverse.
    kyv::timing::TestClock clock{0.0};
    kyv::timing::ScopedClock scoped{clock};
};

TEST_F(U500BoardTest, ThePsoDeviceOpensByBoardNumberAndRecordsItsCommands)
{
    EXPECT_EQ(u500lib_open(1), nullptr); // only board 0
    U500StatusBlock* pso = u500lib_open(0);
    ASSERT_NE(pso, nullptr);
    std::int32_t block[kU500PsoParameterWords] = {1, 0, 0, 250, 1000};
    EXPECT_EQ(u500lib_pso_command(pso, 0x40C, 0x800050, 0, block), 0);
    // 149 is the number under which the board records PSO commands. FailCall below uses the same
    // number to choose the call that fails.
    const auto calls = U500Board().Calls(149);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].values[0], 0x40C);
    EXPECT_EQ(calls[0].values[1], 0x800050);
    // The parameter block starts at index 3 of the recorded values, after the call's leading
    // numbers, so its word 3, the 250, is at index 6.
    EXPECT_EQ(calls[0].values[3 + 3], 250);
    EXPECT_EQ(calls[0].values[3 + 4], 1000);
    U500Board().FailCall(149, 4);
    EXPECT_EQ(u500lib_pso_command(pso, 0x40C, 0x400050, 0, block), 4);
    EXPECT_EQ(u500lib_close(pso), 0);
    EXPECT_EQ(u500lib_pso_command(pso, 0x40C, 0x400050, 0, block), 2); // closed
    // Board 0 opened before, so the null below comes from the planned failure and not from the
    // board number.
    U500Board().FailCall(1, 1);
    EXPECT_EQ(u500lib_open(0), nullptr);
}

TEST_F(U500BoardTest, TheStatusBlockShowsPositionsMotionAndFaultsAtItsOffsets)
{
    U500StatusBlock* board = u500lib_open(0);
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(u500lib_enable_axes(board, 7), 0);
    EXPECT_EQ(u500lib_read_register(board, kU500DriveRegister), 3u);
    ASSERT_EQ(u500lib_contour_feed(board, 1000), 0);
    U500MoveRecord move;
    // Bit n of the mask selects axis n, and distance uses the same index: 1 | 4 moves axes 0 and 2
    // and leaves axis 1 alone.
    move.mask = 1 | 4;
    move.distance[0] = 5000; // counts: 1000 steps
    move.distance[2] = 40;   // Z units
    ASSERT_EQ(u500lib_linear_move(board, nullptr, nullptr, &move), 0);
    // Copies the bytes out instead of casting the pointer, which would break aliasing rules and
    // might be misaligned.
    const auto word = [&](int i)
    {
        std::uint32_t value = 0;
        std::memcpy(&value, board->bytes + kU500StatusWordOffset + 4 * i, 4);
        return value;
    };
    const auto real = [&](std::size_t offset)
    {
        double value = 0;
        std::memcpy(&value, board->bytes + offset, 8);
        return value;
    };
    // The block is a snapshot: it has to be refreshed after each change before its bytes are read.
    ASSERT_EQ(u500lib_refresh_status(board), 0);
    EXPECT_NE(word(kU500MotionWord) & 0x100, 0u);
    // The commanded position is already the target while the motion bit is still set. The machine
    // position is compared only after the clock has moved on five seconds.
    EXPECT_EQ(real(kU500CommandedOffset), 11000);
    clock.Advance(std::chrono::seconds(5));
    ASSERT_EQ(u500lib_refresh_status(board), 0);
    EXPECT_EQ(word(kU500MotionWord) & 0x8fff30, 0u);
    EXPECT_EQ(real(kU500MachineOffset), 11000);
    // Positions are eight-byte doubles in axis order, so 16 bytes on is axis 2.
    EXPECT_EQ(real(kU500MachineOffset + 16), 40);

    U500Board().SetFaultBits(1, 1u << 4);
    ASSERT_EQ(u500lib_refresh_status(board), 0);
    // One fault word per axis, so axis 1 is one word past the first.
    EXPECT_EQ(word(kU500FaultWord + 1), 1u << 4);
    EXPECT_EQ(u500lib_abort_motion(board), 0);
    // Asks the simulator itself, since the block was not refreshed after the abort.
    EXPECT_EQ(U500Board().FaultBits(1), 0u);
}

TEST_F(U500BoardTest, ThePortDriverTakesOnlyItsOwnBlocks)
{
    EXPECT_EQ(port_io_open("\\\\.\\other").id, 0);
    const PortIoHandle handle = port_io_open(kPortIoDeviceName);
    ASSERT_NE(handle.id, 0);
    PortIoBlock block;
    // Three words make up the request: the operation, the register and the value. They are the 12
    // bytes passed as the size below.
    block.word[0] = kPortIoWriteByte;
    block.word[1] = 3;
    block.word[2] = 52;
    std::uint32_t returned = 0;
    EXPECT_TRUE(port_io_control(handle, kPortIoControlCode, &block, 12, &block, 12, &returned));
    EXPECT_EQ(returned, 12u);
    EXPECT_EQ(PortBoard().Register(3), 52);
    // From here each call differs from the good one in one respect: the control code, then an
    // input of 8 bytes that cuts off the value, and last a closed handle.
    EXPECT_FALSE(port_io_control(handle, 0x1234, &block, 12, &block, 12, &returned));
    EXPECT_FALSE(port_io_control(handle, kPortIoControlCode, &block, 8, &block, 12, &returned));
    EXPECT_TRUE(port_io_close(handle));
    EXPECT_FALSE(port_io_control(handle, kPortIoControlCode, &block, 12, &block, 12, &returned));
}

} // namespace
