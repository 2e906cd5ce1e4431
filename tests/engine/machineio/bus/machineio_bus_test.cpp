// The real engine process with machine I/O "default" on a pseudo-terminal
// whose master side is the simulated PLC, on a private session bus: the
// start-up handshakes, a PLC event reaches an outside client (gdbus monitor)
// once as EvPlcEvent, and a silent PLC fails the start-up with code 14.

#include "engine/frame/startup/bus/BusTools.h"
#include "support/installation/SimulatedInstallation.h"

#include "platform/sim/plc/SimulatedPlc.h"
#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <regex>
#include <thread>

using kyv::testing::SimulatedInstallation;
using kyv::testing::TempDrives;
using namespace bus_test;

namespace
{

constexpr int kPort = 5;

} // namespace

TEST(MachineIOOnTheBus, StartsOnTheSimulatedPlcReportsItsEventsAndFailsWhenItIsSilent)
{
    const std::filesystem::path drives = Environment("KYV_DRIVES");
    const std::filesystem::path registry = Environment("KYV_REGISTRY");
    ASSERT_FALSE(drives.empty());
    kyv::sim::SimulatedPlc plc;
    ASSERT_TRUE(plc.IsOpen()) << plc.Error();
    plc.SetPeriod(100ms);
    plc.SetInputWord(0, 1 << 4); // the air pressure on: no alarm
    plc.Run();

    SimulatedInstallation installation(drives / "c");
    using I = SimulatedInstallation;
    installation.keys["KT-4\\MachineIO"] = {
        {"Enabled", I::Text("1")}, {"Type", I::Text("default")}, {"Active", I::Text("Sim")}};
    installation.keys["KT-4\\MachineIO\\Sim"] = {
        {"SerialPort", I::Number(kPort)}, {"BaudRate", I::Number(9600)},
        {"Parity", I::Number(0)},         {"ByteSize", I::Number(8)},
        {"StopBits", I::Number(0)},       {"LogEnabled", I::Number(1)},
        {"AWAEnabled", I::Text("0")}};
    installation.keys["SerialPorts"] = {{"COM5", I::Text(plc.DevicePath())}};
    installation.WriteFiles();
    installation.WriteRegistry(registry);
    DisplayHostProcess display;
    ASSERT_TRUE(display.Ready());
    const std::string engine = Environment("VESKOR_PROGRAM");
    ASSERT_EQ(RunTool(engine, {"-RegServer"}).exitCode, 0);

    EXPECT_EQ(Call("InitialiseKT4", {"ii", "0", "0"}), "iis 0 0 \"\"\n");
    {
        BusMonitor monitor(drives / "monitor.txt");
        ASSERT_TRUE(monitor.Running());
        std::this_thread::sleep_for(1s);
        plc.SetInputWord(2, 5);
        // Ten more packets with the same event word.
        const int sent = plc.InputPacketsSent();
        while (plc.InputPacketsSent() < sent + 10)
            std::this_thread::sleep_for(50ms);
        std::this_thread::sleep_for(500ms);
        const std::string seen = monitor.Stop();
        EXPECT_EQ(BusMonitor::Count(seen, "EvPlcEvent"), 1) << seen;
        EXPECT_NE(seen.find("EvPlcEvent (5, 0)"), std::string::npos) << seen;
    }
    // Silent before the release: packets sent while the port is closed would
    // wait in it and answer the next handshake.
    plc.SetSilent(true);
    EXPECT_EQ(Call("ReleaseKT4"), "i 0\n");

    EXPECT_EQ(Call("InitialiseKT4", {"ii", "0", "0"}), "iis 0 14 \"NO RESPONSE FROM PLC\"\n");
    const std::filesystem::path log = installation.Folder() / "log";
    EXPECT_NE(TempDrives::ReadFile(log / "Initialise.log").find("Failed to initialise MachineIO"),
              std::string::npos);
    EXPECT_NE(TempDrives::ReadFile(log / "MachineIO.log").find("NO RESPONSE FROM PLC, Exiting"),
              std::string::npos);

    EXPECT_EQ(WaitForEndAndUnregister(engine), 0);
}
