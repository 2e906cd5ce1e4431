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

// The board synthesiser's smallest board as the profile's default board, its
// scene where KYV_SIM_SCENE points.
void SynthesiseBoard(const fs::path& installation, const std::string& board)
{
    const auto made =
        RunTool(Environment("BOARDSYNTH_PROGRAM"),
                {"--install", installation.string(), "--board", board, "--panels", "1",
                 "--locations", "1", "--seed", "19", "--noise", "0", "--defects", "none"});
    ASSERT_EQ(made.exitCode, 0) << made.output << made.errorOutput;
    ASSERT_TRUE(fs::exists(Environment("KYV_SIM_SCENE")));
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

    ASSERT_NO_FATAL_FAILURE(SynthesiseBoard(installation, "simboard"));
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

        // A board run switches the lights off before it scans (hang guard
        // only: the scan runs in real time).
        const std::string ended = "Veskor.IEventSet.EvAsynchRequest (";
        const int endedBefore = BusMonitor::Count(monitor.Seen(), ended);
        const std::string started = Call("StartInspectBoard");
        ASSERT_EQ(started.rfind("ii 0 ", 0), 0u) << started;
        const std::string id = started.substr(5, started.size() - 6);
        EXPECT_TRUE(monitor.WaitFor(ended, 300s, endedBefore + 1)) << monitor.Seen();
        EXPECT_NE(monitor.Seen().rfind(ended + id + ", "), std::string::npos) << monitor.Seen();

        // The engine's machine I/O speaks to the PLC peer, its lighting
        // controller opened the lighting peer's line as an LQC410.
        EXPECT_TRUE(WaitForLog(run / "sim_plc.log", "sim_plc: received @00"))
            << ReadFile(run / "sim_plc.log");
        const std::string lighting = ReadFile(installation / "log" / "LightingController.log");
        EXPECT_NE(lighting.find("Serial Port Opened OK"), std::string::npos) << lighting;
        EXPECT_NE(lighting.find("INITIALISING CONTROLLER OF TYPE: LQC410"), std::string::npos)
            << lighting;
        EXPECT_EQ(Call("ReleaseKT4"), "i 0\n");
        monitor.Stop();
    }
    EXPECT_EQ(WaitForEndAndUnregister(engine), 0);

    // A profile that is up is not brought up twice.
    const auto again =
        RunTool(Environment("SIMMACHINE_PROGRAM"), {"up", folder.string(), "--board", "simboard"});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.errorOutput.find("is up already"), std::string::npos) << again.errorOutput;
    EXPECT_EQ(PeerPids(run), pids);

    const auto down = RunTool(Environment("SIMMACHINE_PROGRAM"), {"down", folder.string()});
    EXPECT_EQ(down.exitCode, 0) << down.errorOutput;
    for (const pid_t pid : pids)
        EXPECT_FALSE(kyv::simmachine::ProcessStartTime(pid)) << pid;
    EXPECT_TRUE(PeerPids(run).empty());
    // Taking down a profile that is down already is no error.
    EXPECT_EQ(RunTool(Environment("SIMMACHINE_PROGRAM"), {"down", folder.string()}).exitCode, 0);

    // The lights are switched off (no ring, no segment) before the run
    // scans: the lighting peer heard that frame.
    EXPECT_NE(ReadFile(run / "sim_lighting.log").find("sim_lighting: received 0000*\n"),
              std::string::npos)
        << ReadFile(run / "sim_lighting.log");
}

} // namespace
