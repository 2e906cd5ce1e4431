// The engine program started on a private bus inside a simulated machine's
// profile (run by run_in_profile.sh): it comes up on the profile's devices,
// talks to the serial peers, and "simmachine down" leaves no process behind.

#include "engine/frame/startup/bus/BusTools.h"

#include "tools/simmachine/lib/PeerProcesses.h"

#include <gtest/gtest.h>
#include <sdbus-c++/sdbus-c++.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

namespace
{

using namespace bus_test;
namespace fs = std::filesystem;

std::string ReadFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The pids of the profile's background programs, from their pid files.
std::vector<pid_t> PeerPids(const fs::path& run)
{
    std::vector<pid_t> pids;
    for (const auto& entry : fs::directory_iterator(run))
        if (entry.path().extension() == ".pid")
        {
            std::istringstream text(ReadFile(entry.path()));
            long pid = 0;
            if (text >> pid)
                pids.push_back(static_cast<pid_t>(pid));
        }
    return pids;
}

// Waits (at most 10 s) until `log` holds `what`.
bool WaitForLog(const fs::path& log, const std::string& what)
{
    for (int i = 0; i < 200; ++i)
    {
        if (ReadFile(log).find(what) != std::string::npos)
            return true;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

TEST(SimulatedMachine, TheEngineComesUpOnTheProfileTalksToThePeersAndDownEndsThemAll)
{
    const fs::path folder = Environment("SIMMACHINE_FOLDER");
    const std::string engine = Environment("VESKOR_PROGRAM");
    ASSERT_FALSE(folder.empty());
    const fs::path run = folder / "run";
    const fs::path installation = Environment("KYV_INSTALLATION");
    // The peers and the display surface's holder run.
    const std::vector<pid_t> pids = PeerPids(run);
    ASSERT_EQ(pids.size(), 3u);
    for (const pid_t pid : pids)
        EXPECT_TRUE(kyv::simmachine::ProcessStartTime(pid)) << pid;

    ASSERT_EQ(RunTool(engine, {"-RegServer"}).exitCode, 0);
    {
        // A client stays connected, as the GUI does, while the engine runs.
        auto client = sdbus::createSessionBusConnection();
        auto session = sdbus::createProxy(*client, "Veskor.KT4", "/KT4");
        std::int32_t attached = -1;
        session->callMethod("Attach").onInterface("Veskor.ISession").storeResultsTo(attached);
        EXPECT_EQ(attached, 0);
        BusMonitor monitor(folder / "monitor.txt");
        ASSERT_TRUE(monitor.Running());
        std::this_thread::sleep_for(300ms);

        EXPECT_EQ(Call("InitialiseKT4", {"ii", "0", "0"}), "iis 0 0 \"\"\n")
            << ReadFile(installation / "log" / "Initialise.log");
        EXPECT_TRUE(monitor.WaitFor("Veskor.IEventSet.EvAsynchRequest (", 120s))
            << monitor.Seen() << ReadFile(installation / "log" / "Initialise.log");

        // The engine's lighting controller and machine I/O spoke to the peers.
        EXPECT_TRUE(WaitForLog(run / "sim_lighting.log", "sim_lighting: received @"))
            << ReadFile(run / "sim_lighting.log");
        EXPECT_TRUE(WaitForLog(run / "sim_plc.log", "sim_plc: received @00"))
            << ReadFile(run / "sim_plc.log");
        EXPECT_EQ(Call("ReleaseKT4"), "i 0\n");
        monitor.Stop();
    }
    EXPECT_EQ(WaitForEndAndUnregister(engine), 0);

    const auto down = RunTool(Environment("SIMMACHINE_PROGRAM"), {"down", folder.string()});
    EXPECT_EQ(down.exitCode, 0) << down.errorOutput;
    for (const pid_t pid : pids)
        EXPECT_FALSE(kyv::simmachine::ProcessStartTime(pid)) << pid;
    EXPECT_TRUE(PeerPids(run).empty());
    // Taking down a profile that is down already is no error.
    EXPECT_EQ(RunTool(Environment("SIMMACHINE_PROGRAM"), {"down", folder.string()}).exitCode, 0);
}

} // namespace
