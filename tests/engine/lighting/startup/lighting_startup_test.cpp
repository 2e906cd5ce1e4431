// The serial lighting controller as the engine's start-up makes it (type
// "default"), against a simulated LQC410 on a pseudo-terminal, and its end
// with the engine's release.

#include "support/engine/EngineStartupFixture.h"

#include "engine/acquisition/framestore/BaseFS.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/frame/startup/ProcessObjects.h"
#include "engine/frame/startup/StartupCodes.h"
#include "platform/sim/lighting/SimulatedLightingController.h"

#include <fstream>

using kyv::testing::SimulatedInstallation;
using kyv::testing::TempDrives;

namespace
{

// Must agree with the COM5 entry that Install writes, since the controller's settings give only
// the number.
constexpr int kPort = 5;

class LightingStartupTest : public kyv::testing::EngineStartupTest
{
protected:
    LightingStartupTest() : peer_(kyv::sim::LightingControllerFamily::LQC410)
    {
        // EXPECT rather than ASSERT, because a constructor cannot use the return statement inside
        // a fatal assertion.
        EXPECT_TRUE(peer_.IsOpen()) << peer_.Error();
        // Active holds the name of the subkey with the port settings, so "Sim" has to match the
        // key below. These entries stay in memory until Install writes them.
        installation_.keys["KT-4\\LightingController"] = {
            {"Type", SimulatedInstallation::Text("default")},
            {"Active", SimulatedInstallation::Text("Sim")}};
        installation_.keys["KT-4\\LightingController\\Sim"] = {
            {"SerialPort", SimulatedInstallation::Number(kPort)},
            {"BaudRate", SimulatedInstallation::Number(9600)},
            {"Parity", SimulatedInstallation::Number(0)},
            {"ByteSize", SimulatedInstallation::Number(8)},
            {"StopBits", SimulatedInstallation::Number(0)},
            {"LogEnabled", SimulatedInstallation::Number(1)},
            {"DelayBeforeAcquire", SimulatedInstallation::Number(20)}};
    }

    // Points COM5 at `devicePath` and writes the installation.
    void Install(const std::string& devicePath)
    {
        // The port entry has to be added before WriteInstallation, which writes out the keys
        // gathered so far. The two data files are then copied into the installation's data folder,
        // so Install must run before Start.
        installation_.keys["SerialPorts"] = {{"COM5", SimulatedInstallation::Text(devicePath)}};
        WriteInstallation();
        for (const char* file : {"LQC410Initialisation.xml", "LQC410LightingValues.xml"})
            TempDrives::WriteFile(
                installation_.Folder() / "data" / file,
                TempDrives::ReadFile(std::filesystem::path(LIGHTING_TEST_DATA) / file));
    }
    // The controller's own log, wherever the installation folder keeps it.
    std::string ControllerLog() const
    {
        // Searches the whole installation tree and returns the first match. Without a log the
        // result is empty, so a search for a message in it fails.
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(installation_.Folder()))
            if (entry.path().filename() == "LightingController.log")
                return TempDrives::ReadFile(entry.path());
        return {};
    }

    kyv::sim::SimulatedLightingController peer_;
};

// Follows the controller from start-up to release, using the global pointer and the controller's
// log as evidence at both ends.
TEST_F(LightingStartupTest, DefaultControllerStartsOnItsPortAndGoesWithTheRelease)
{
    Install(peer_.DevicePath());
    std::string text;
    // Fatal, with the start-up text as the message, because the following steps need a running
    // engine.
    ASSERT_EQ(Start(&text), 0) << text;
    ASSERT_NE(TheLightingControllerIO(), nullptr);
    const std::string log = ControllerLog();
    EXPECT_NE(log.find("Serial Port Opened OK; Waiting for input..."), std::string::npos);
    EXPECT_NE(log.find("INITIALISING CONTROLLER OF TYPE: LQC410"), std::string::npos);

    // The frame store lights the current light mode before each frame.
    CBaseFS* frameStore = TheGlobalInfo()->GetFrameStore();
    ASSERT_NE(frameStore, nullptr);
    ASSERT_NE(frameStore->GetCameraControl(), nullptr);

    // The log is read afresh after the release, since the copy taken above dates from before the
    // exit message.
    object_.ReleaseKT4();
    EXPECT_EQ(TheLightingControllerIO(), nullptr);
    EXPECT_NE(ControllerLog().find("LightingController Subsystem is exiting"), std::string::npos);
}

// A port that cannot be opened must stop the start-up with the lighting code and leave no
// controller behind.
TEST_F(LightingStartupTest, MissingPortEndsTheStartUpWithTheLightingCode)
{
    Install("/dev/kyv-no-such-port");
    std::string text;
    EXPECT_EQ(Start(&text), kStartupLightingController);
    // The text is checked in two pieces around the error number, which is left open because it
    // comes from the platform.
    EXPECT_NE(text.find("Could NOT open COM5, Error = "), std::string::npos) << text;
    EXPECT_NE(text.find(" , Please check that another program is not using it."), std::string::npos)
        << text;
    EXPECT_EQ(TheLightingControllerIO(), nullptr);
}

} // namespace
