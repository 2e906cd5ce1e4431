// The OPTO22 port devices (through the U500 board's ports and through the
// kernel port driver) against the simulated port board, and the older
// code's byte access through the global information object.

#include "StageFixture.h"

#include "engine/frame/control/Control.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/machineio/devices/DigitalIOAccess.h"
#include "engine/machineio/devices/MachineDevicesForFrame.h"
#include "engine/machineio/devices/U500Opto22IO.h"
#include "engine/machineio/devices/WinRTIO.h"
#include "platform/sim/portboard/PortBoardSimulator.h"
#include "support/engine/DeviceOfType.h"

#include <atomic>
#include <thread>

namespace
{

using kyv::sim::PortBoard;
using stage_test::RunCommand;
using stage_test::StageTest;

// Runs the port devices made by the engine's factory against the simulated port board, both
// directly and through digital_io_read and digital_io_write, which reach the device held by the
// global information object. The fixture publishes its own information object for the length of a
// test, and Install puts a device into it. A device has to be initialised before its reads and
// writes reach the board. The tests also cover a missing device, a failing driver and a kill
// request arriving from another thread.
class DigitalIoDeviceTest : public StageTest
{
protected:
    DigitalIoDeviceTest() { theGlobalInfo = &info; }
    // The pointer refers to a member of this fixture, so it is cleared before that member is
    // destroyed.
    ~DigitalIoDeviceTest() override { theGlobalInfo = nullptr; }

    // The device of `type` made by the engine's factory, held by the global
    // information object.
    CBaseDigitalIO& Install(const std::string& type)
    {
        // A second Install replaces the held device, so a reference returned earlier must not be
        // used after it.
        info.SetDigitalIO(kyv::testing::DeviceOfType(factory.DigitalIOTypes(), type));
        return *info.GetDigitalIO();
    }
    static int OpenU500Board()
    {
        return RunCommand(u500_command, {"u500", "init", "0x300", "5", "fw", "param"});
    }

    kyv::machineio::MachineDevicesForFrame factory;
    CGlobalInfo info;
};

TEST_F(DigitalIoDeviceTest, BothDevicesReadAndWriteThePortBoardByAbsoluteAddress)
{
    ASSERT_EQ(OpenU500Board(), 1);
    struct Case
    {
        const char* type;
        int port1Read;         // digital_io_read(546)
        int controlAfterWrite; // register 1 after digital_io_write(545, 0)
        int port1AfterWrite;   // register 2 after digital_io_write(546, 0x0f)
    };
    // The U500 device accepts a write to 545 without passing it on, so register 1 stays at -1, and
    // it stores 0x0f as 0xff - 0x0f = 0xf0. The other device passes values through unchanged.
    const Case cases[] = {
        {"u500pciopto22", 255, -1, 0xf0}, // only port 0 is read; complement written
        {"wrt", 0x3c, 0, 0x0f},
    };
    for (const Case& c : cases)
    {
        // Registers written by the previous device would otherwise satisfy this one's checks.
        PortBoard().Reset();
        CBaseDigitalIO& device = Install(c.type);
        std::string text;
        ASSERT_TRUE(device.Initialise(text)) << c.type << " " << text;
        EXPECT_FALSE(device.Initialise(text)) << c.type;
        EXPECT_EQ(text, "Device Already Open");

        // Inputs are numbered by port but registers by byte offset from 544: address 546 reads
        // input 1 and writes register 2.
        PortBoard().SetInput(0, 0xa5);
        PortBoard().SetInput(1, 0x3c);
        EXPECT_EQ(digital_io_read(544), 0xa5) << c.type;
        EXPECT_EQ(digital_io_read(546), c.port1Read) << c.type;
        EXPECT_EQ(digital_io_write(545, 0), 1) << c.type;
        EXPECT_EQ(PortBoard().Register(1), c.controlAfterWrite) << c.type;
        EXPECT_EQ(digital_io_write(546, 0x0f), 1) << c.type;
        EXPECT_EQ(PortBoard().Register(2), c.port1AfterWrite) << c.type;
        EXPECT_TRUE(device.Close());
    }
    info.SetDigitalIO({});
    // With no device held both calls give -1, unlike a device that is held but not open, which
    // gives 255 and 0.
    EXPECT_EQ(digital_io_read(544), -1);
    EXPECT_EQ(digital_io_write(544, 1), -1);
}

TEST_F(DigitalIoDeviceTest, UnopenedDevicesReadAllOnesAndRefuseWrites)
{
    CBaseDigitalIO& u500 = Install("u500pciopto22");
    std::string text;
    EXPECT_FALSE(u500.Initialise(text)); // no U500 board open
    EXPECT_EQ(text, "Could Not Open Device\t- U500PCI Opto22");
    EXPECT_EQ(digital_io_read(544), 255);
    EXPECT_EQ(digital_io_write(544, 1), 0);

    PortBoard().SetDriverPresent(false);
    CBaseDigitalIO& winrt = Install("wrt");
    EXPECT_FALSE(winrt.Initialise(text));
    EXPECT_EQ(text, "Could Not Open Device\t- \\\\.\\WRTdev0");
    EXPECT_EQ(winrt.Read(0), 255);
    EXPECT_FALSE(winrt.Write(0, 1));
}

// A refused driver read gives 255, not the value the block held before.
TEST_F(DigitalIoDeviceTest, AFailingDriverReadGivesAllOnes)
{
    CBaseDigitalIO& device = Install("wrt");
    std::string text;
    ASSERT_TRUE(device.Initialise(text));
    PortBoard().SetInput(0, 0x12);
    // This read leaves 0x12 behind, so a stale value can be told from the 255 expected next.
    ASSERT_EQ(device.Read(0), 0x12);
    PortBoard().FailDriverCalls();
    EXPECT_EQ(device.Read(0), 255);
    EXPECT_EQ(device.Read(0), 0x12);
    EXPECT_TRUE(device.Close());
    EXPECT_FALSE(PortBoard().DriverOpen());
}

TEST_F(DigitalIoDeviceTest, AKillRequestDuringAReadEndsTheReadingThreadCleanly)
{
    // The device exists before the kill event does.
    CBaseDigitalIO& device = Install("wrt");
    std::string text;
    ASSERT_TRUE(device.Initialise(text));
    auto confirm =
        kyv::kernel::CreateEvent("EvZqxKillConfirm", kyv::kernel::EventReset::Manual, false);
    std::atomic<int> reads{0};
    std::atomic<bool> killed{false};
    std::thread reader(
        [&]
        {
            try
            {
                // The loop has no exit of its own; the exception thrown out of Read ends it.
                for (;;)
                {
                    device.Read(0);
                    ++reads;
                }
            }
            catch (CControl::WaitOutcome outcome)
            {
                killed = outcome == CControl::WaitOutcome::Killed;
            }
        });
    // Waiting for three reads makes sure the request arrives while the loop is running.
    while (reads < 3)
        std::this_thread::yield();
    // The event is created already set and is manual-reset, so it still stands for the last Read
    // below.
    auto kill = kyv::kernel::CreateEvent("EvZqxKillRequest", kyv::kernel::EventReset::Manual, true);
    reader.join();
    EXPECT_TRUE(killed);
    EXPECT_TRUE(confirm.object->IsSet());
    confirm.object->Reset();
    EXPECT_THROW(device.Read(0), CControl::WaitOutcome); // still killed, confirmed once
    EXPECT_FALSE(confirm.object->IsSet());
}

} // namespace
