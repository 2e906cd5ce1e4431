// The digital I/O step of the engine's start-up with the OPTO22 lines on the
// U500 board: the start-up script selects the U500 driver and opens the
// board with its "init" line; without that line the device cannot start.

#include "support/engine/EngineStartupFixture.h"

#include "engine/frame/startup/GlobalInfo.h"
#include "engine/machineio/devices/U500Opto22IO.h"
#include "engine/machineio/legacy/XyTable.h"
#include "engine/machineio/legacy/u500/U500Driver.h"
#include "platform/sim/portboard/PortBoardSimulator.h"
#include "platform/sim/u500/U500Simulator.h"

using kyv::testing::EngineStartupTest;
using kyv::testing::SimulatedInstallation;

namespace
{

class U500DigitalIoStartup : public EngineStartupTest
{
protected:
    U500DigitalIoStartup()
    {
        kyv::sim::U500Board().Reset();
        kyv::sim::PortBoard().Reset();
        u500_driver_reset();
        installation_.keys["KT-4\\DigitalIO"] = {
            {"Type", SimulatedInstallation::Text("U500PCIOpto22")}};
    }
    ~U500DigitalIoStartup() override
    {
        object_.ReleaseKT4();
        xy_table_reset();
        u500_driver_reset();
        kyv::sim::U500Board().Reset();
    }
    void WriteScript(const std::string& text)
    {
        kyv::testing::TempDrives::WriteFile(installation_.Folder() / "asalrc", text);
    }
};

TEST_F(U500DigitalIoStartup, TheInitLineOpensTheBoardAndTheDeviceStarts)
{
    WriteInstallation();
    WriteScript("# start-up commands of the simulated machine\n"
                "stage driver u500\n"
                "u500 init 0x300 5 fw param\n");
    std::string text;
    ASSERT_EQ(Start(&text), kyvOK) << text;
    CGlobalInfo* info = TheGlobalInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_NE(dynamic_cast<CU500Opto22IO*>(info->GetDigitalIO()), nullptr);
    EXPECT_EQ(kyv::sim::U500Board().CallCount(128), 3); // ports 0-2 configured
    kyv::sim::PortBoard().SetInput(0, 0x42);
    EXPECT_EQ(info->GetDigitalIO()->Read(0), 0x42);

    EXPECT_EQ(object_.ReleaseKT4(), S_OK);
    EXPECT_FALSE(kyv::sim::U500Board().IsOpen()); // closed with the global objects
}

TEST_F(U500DigitalIoStartup, WithoutTheInitLineTheStartUpAnswersSix)
{
    WriteInstallation();
    WriteScript("stage driver u500\n");
    std::string text;
    EXPECT_EQ(Start(&text), kyvErrorDigitalIO);
    EXPECT_EQ(text, "Can't initialise Digital IO - u500pciopto22");
    EXPECT_NE(InitialiseLog().find("Failed to initialise DigitalIO"), std::string::npos);
}

} // namespace
