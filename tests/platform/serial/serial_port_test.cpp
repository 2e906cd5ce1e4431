#include "platform/kernel/Event.h"
#include "platform/serial/PortNames.h"
#include "platform/serial/SerialPort.h"
#include "platform/sim/serial/PseudoTerminal.h"
#include "platform/time/Clock.h"
#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <thread>

using namespace std::chrono_literals;
using kyv::kernel::Event;
using kyv::kernel::EventReset;
using kyv::serial::PurgeSide;
using kyv::serial::ReadStatus;
using kyv::serial::SerialPort;
using kyv::sim::PseudoTerminal;

namespace
{

class SerialPortTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(line.IsOpen()) << line.Error();
        kyv::Error error;
        ASSERT_TRUE(port.Open(line.SlavePath(), error)) << error.Text();
    }

    // Bytes the port wrote, waiting (real time) until `count` have come.
    std::string Arrived(std::size_t count)
    {
        std::string bytes;
        for (int i = 0; i < 500 && bytes.size() < count; ++i)
        {
            bytes += line.ReadAvailable();
            if (bytes.size() < count)
                std::this_thread::sleep_for(2ms);
        }
        return bytes;
    }

    PseudoTerminal line;
    SerialPort port;
};

std::span<const std::uint8_t> Bytes(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST_F(SerialPortTest, SecondOpenerIsRefusedUntilTheFirstCloses)
{
    SerialPort second;
    kyv::Error error;
    EXPECT_FALSE(second.Open(line.SlavePath(), error));
    EXPECT_EQ(second.ErrorCode(), kyv::serial::kErrorAccessDenied);
    EXPECT_NE(error.Text().find("in use"), std::string::npos) << error.Text();
    // The error names the operation and the device, and carries the code.
    EXPECT_EQ(error.Message(), "open " + line.SlavePath());
    EXPECT_EQ(error.Code(), kyv::serial::kErrorAccessDenied);

    port.Close();
    EXPECT_TRUE(second.Open(line.SlavePath(), error)) << error.Text();
}

TEST_F(SerialPortTest, MissingDeviceAndNonTerminalAreRefused)
{
    SerialPort other;
    kyv::Error error;
    EXPECT_FALSE(other.Open("/dev/kyv-no-such-port", error));
    EXPECT_EQ(other.ErrorCode(), kyv::serial::kErrorFileNotFound);
    // The system's reason lies beneath.
    ASSERT_NE(error.Cause(), nullptr);
    EXPECT_EQ(error.Cause()->Code(), ENOENT);
    EXPECT_EQ(error.Text(), "open /dev/kyv-no-such-port: " + std::string(std::strerror(ENOENT)));
    EXPECT_FALSE(other.Open("/dev/null", error));
    EXPECT_EQ(other.ErrorCode(), kyv::serial::kErrorInvalidFunction);
    EXPECT_FALSE(other.IsOpen());
}

TEST_F(SerialPortTest, ReadsBytesAndTimesOutOnTheInjectedClock)
{
    ASSERT_TRUE(line.SendToDriver("\xC1"));
    std::uint8_t byte = 0;
    ASSERT_EQ(port.ReadByte(byte, nullptr, 1000ms), ReadStatus::Byte);
    EXPECT_EQ(byte, 0xC1);

    kyv::timing::TestClock clock(0.0);
    kyv::timing::ScopedClock scoped(clock);
    const auto start = clock.SteadyNow();
    EXPECT_EQ(port.ReadByte(byte, nullptr, 250ms), ReadStatus::TimedOut);
    EXPECT_EQ(clock.SteadyNow() - start, 250ms);
}

TEST_F(SerialPortTest, StopEndsAWaitingReadAndWinsOverData)
{
    Event stop(EventReset::Manual, false);
    std::thread setter(
        [&]
        {
            std::this_thread::sleep_for(20ms);
            stop.Set();
        });
    std::uint8_t byte = 0;
    // Without the stop this read would wait for ever.
    EXPECT_EQ(port.ReadByte(byte, &stop, kyv::kernel::kInfinite), ReadStatus::Stopped);
    setter.join();

    ASSERT_TRUE(line.SendToDriver("x"));
    EXPECT_EQ(port.ReadByte(byte, &stop, 1000ms), ReadStatus::Stopped);
}

TEST_F(SerialPortTest, WritesWholeBlocksAndPurgesOneSideOnly)
{
    const auto written = port.Write(Bytes("hello"), 1000ms);
    EXPECT_EQ(written.written, 5u);
    EXPECT_FALSE(written.timedOut || written.failed);
    // Discarding what was received leaves what was sent.
    ASSERT_TRUE(port.Purge(PurgeSide::Receive));
    EXPECT_EQ(Arrived(5), "hello");

    // Reading the first byte shows that the line has delivered both.
    ASSERT_TRUE(line.SendToDriver("in"));
    std::uint8_t byte = 0;
    ASSERT_EQ(port.ReadByte(byte, nullptr, 1000ms), ReadStatus::Byte);
    // Discarding what was sent leaves what was received.
    ASSERT_TRUE(port.Purge(PurgeSide::Transmit));
    ASSERT_EQ(port.ReadByte(byte, nullptr, 1000ms), ReadStatus::Byte);
    EXPECT_EQ(byte, 'n');

    ASSERT_TRUE(line.SendToDriver("ab"));
    ASSERT_EQ(port.ReadByte(byte, nullptr, 1000ms), ReadStatus::Byte);
    ASSERT_TRUE(port.Purge(PurgeSide::Receive));
    kyv::timing::TestClock clock(0.0);
    kyv::timing::ScopedClock scoped(clock);
    EXPECT_EQ(port.ReadByte(byte, nullptr, 100ms), ReadStatus::TimedOut);
    EXPECT_TRUE(port.ClearError());
}

TEST_F(SerialPortTest, ClosedPortFailsEveryOperation)
{
    port.Close();
    std::uint8_t byte = 0;
    EXPECT_EQ(port.ReadByte(byte, nullptr, 0ms), ReadStatus::Failed);
    EXPECT_TRUE(port.Write(Bytes("x"), 0ms).failed);
    EXPECT_FALSE(port.Purge(PurgeSide::Receive));
    EXPECT_FALSE(port.ClearError());
}

// A line whose driver reads nothing (its port closed, the engine gone) fills
// up: the device's sends are then refused and dropped, never waited for. The
// kernel moves what the line holds on into the driver's side in the
// background, so a byte may still fit after a block was refused; single
// bytes then fill the last of it until one is refused too.
TEST(SimulatedLine, AFullLineRefusesWhatItCannotHoldAtOnce)
{
    PseudoTerminal line;
    ASSERT_TRUE(line.IsOpen()) << line.Error();
    const std::string block(1024, 'x');
    int sent = 0;
    while (line.SendToDriver(block))
        ASSERT_LT(++sent, 100000) << "the line never filled";
    EXPECT_GT(sent, 0);
    int bytes = 0;
    while (line.SendToDriver("x"))
        ASSERT_LT(++bytes, 1000000) << "single bytes never filled the line";
}

TEST(PortNames, RegistryValueOrTheOnBoardPort)
{
    kyv::testing::TempDrives drives;
    EXPECT_EQ(kyv::serial::DevicePathForPort(1), "/dev/ttyS0");
    EXPECT_EQ(kyv::serial::DevicePathForPort(4), "/dev/ttyS3");
    EXPECT_EQ(kyv::serial::DevicePathForPort(0), "");

    ASSERT_TRUE(kyv::serial::SetDevicePathForPort(3, "/dev/pts/9"));
    EXPECT_EQ(kyv::serial::DevicePathForPort(3), "/dev/pts/9");
    ASSERT_TRUE(kyv::serial::SetDevicePathForPort(3, "ttyUSB0"));
    EXPECT_EQ(kyv::serial::DevicePathForPort(3), "");
    ASSERT_TRUE(kyv::serial::SetDevicePathForPort(3, "/dev/../etc/passwd"));
    EXPECT_EQ(kyv::serial::DevicePathForPort(3), "");
}

} // namespace
