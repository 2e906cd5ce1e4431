// InitialiseKT4 and ReleaseKT4 of the real engine process, called with
// busctl as an outside client on a private session bus: the simulated
// machine starts with code 0 and an empty text, writes log\Initialise.log,
// releases and starts again; without a registry it answers 13.

#include "BusTools.h"
#include "support/installation/SimulatedInstallation.h"

#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

using kyv::testing::SimulatedInstallation;
using kyv::testing::TempDrives;
using namespace bus_test;

namespace
{

std::string Masked(const std::string& log)
{
    const std::regex time(R"(\d\d:\d\d:\d\d)");
    const std::regex date(R"(\d\d/\d\d/\d\d\d\d)");
    return std::regex_replace(std::regex_replace(log, time, "hh:mm:ss"), date, "dd/mm/yyyy");
}

std::string Golden()
{
    std::ifstream file(std::string(STARTUP_GOLDEN_DIR) + "/Initialise.log", std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

TEST(EngineStartupOnTheBus, TheSimulatedMachineStartsReleasesAndStartsAgain)
{
    const std::filesystem::path drives = Environment("KYV_DRIVES");
    const std::filesystem::path registry = Environment("KYV_REGISTRY");
    ASSERT_FALSE(drives.empty());
    SimulatedInstallation installation(drives / "c");
    installation.WriteFiles();
    installation.WriteRegistry(registry);
    DisplayHostProcess display;
    ASSERT_TRUE(display.Ready());
    const std::string engine = Environment("VESKOR_PROGRAM");
    ASSERT_EQ(RunTool(engine, {"-RegServer"}).exitCode, 0);

    EXPECT_EQ(Call("InitialiseKT4", {"ii", "0", "0"}), "iis 0 0 \"\"\n");
    EXPECT_EQ(Masked(TempDrives::ReadFile(installation.Folder() / "log" / "Initialise.log")),
              Golden());
    EXPECT_EQ(Call("ReleaseKT4"), "i 0\n");
    EXPECT_EQ(Call("InitialiseKT4", {"ii", "0", "0"}), "iis 0 0 \"\"\n");
    EXPECT_EQ(Call("ReleaseKT4"), "i 0\n");

    std::filesystem::remove(registry / "HKEY_LOCAL_MACHINE.reg");
    EXPECT_EQ(Call("InitialiseKT4", {"ii", "0", "0"}),
              "iis 0 13 \"Could Not open config file: inspUnitConfig.xml\"\n");

    // The engine ends five seconds after its last client; then it can be
    // unregistered.
    EXPECT_EQ(WaitForEndAndUnregister(engine), 0);
}

// The OPTO22 lines on the U500 board: the start-up script selects the U500
// driver and opens the board with its "init" line; without that line the
// digital I/O cannot start and the engine answers 6.
TEST(EngineStartupOnTheBus, TheDigitalIOOnTheU500BoardNeedsTheBoardsInitLine)
{
    const std::filesystem::path drives = Environment("KYV_DRIVES");
    const std::filesystem::path registry = Environment("KYV_REGISTRY");
    ASSERT_FALSE(drives.empty());
    SimulatedInstallation installation(drives / "c");
    installation.keys["KT-4\\DigitalIO"] = {{"Type", SimulatedInstallation::Text("u500pciopto22")}};
    installation.WriteFiles();
    installation.WriteRegistry(registry);
    TempDrives::WriteFile(installation.Folder() / "asalrc",
                          "stage driver u500\nu500 init 0x300 5 fw param\n");
    DisplayHostProcess display;
    ASSERT_TRUE(display.Ready());
    const std::string engine = Environment("VESKOR_PROGRAM");
    ASSERT_EQ(RunTool(engine, {"-RegServer"}).exitCode, 0);

    EXPECT_EQ(Call("InitialiseKT4", {"ii", "0", "0"}), "iis 0 0 \"\"\n");
    EXPECT_EQ(Call("ReleaseKT4"), "i 0\n");

    TempDrives::WriteFile(installation.Folder() / "asalrc", "stage driver u500\n");
    EXPECT_EQ(Call("InitialiseKT4", {"ii", "0", "0"}),
              "iis 0 6 \"Can\\'t initialise Digital IO - u500pciopto22\"\n"); // busctl escapes "'"
    EXPECT_NE(TempDrives::ReadFile(installation.Folder() / "log" / "Initialise.log")
                  .find("Failed to initialise DigitalIO"),
              std::string::npos);

    EXPECT_EQ(WaitForEndAndUnregister(engine), 0);
}
