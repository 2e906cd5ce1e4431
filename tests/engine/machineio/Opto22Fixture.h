#pragma once
// The OPTO22 module on the simulated port board for one test: the port
// device of the kernel driver held by a global information object with
// both rails' busy states, the module configured and installed as the
// engine's OPTO22 link, a recording board-cycle link, the older
// configuration restored afterwards.

#include "StageFixture.h"

#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/machineio/devices/BaseDigitalIO.h"
#include "engine/machineio/devices/MachineDevicesForFrame.h"
#include "engine/machineio/links/BoardCycleLinks.h"
#include "engine/machineio/opto22/Opto22Functions.h"
#include "engine/machineio/opto22/Opto22Module.h"
#include "engine/machineio/status/MachineAlarms.h"
#include "engine/machineio/status/ProcessStates.h"
#include "platform/sim/portboard/PortBoardSimulator.h"
#include "support/engine/DeviceOfType.h"

#include <functional>
#include <string>
#include <vector>

namespace opto_test
{

// A board inspection run and results that record what they were asked.
struct RecordingRun : BoardInspectionRunLink, BoardResultsLink
{
    std::optional<int> InspectBoard() override
    {
        calls.push_back("inspect");
        if (onInspect)
            onInspect();
        return 0;
    }
    bool FiducialFailure() override { return fiducialFailure; }
    int AbortState() override { return abortState; }
    bool AbortedForBadBarcode() override { return badBarcode; }
    void SendInspectionFinishedEvents() override { calls.push_back("finished events"); }
    int BadItems() override { return badItems; }
    void DumpResultsData() override { calls.push_back("dump"); }
    void SendGemBoardResults() override { calls.push_back("gem"); }

    std::vector<std::string> calls;
    std::function<void()> onInspect;
    bool fiducialFailure = false;
    int abortState = 0;
    bool badBarcode = false;
    int badItems = 0;
};

class Opto22Test : public stage_test::StageTest
{
protected:
    Opto22Test()
    {
        theGlobalInfo = &info;
        info.SetDigitalIO(kyv::testing::DeviceOfType(devices.DigitalIOTypes(), "wrt"));
        std::string text;
        info.GetDigitalIO()->Initialise(text);
        opto22_module().Reset();
        reset_process_states();
        reset_machine_alarm_checks();
        set_opto_present(1);
    }
    ~Opto22Test() override
    {
        opto22_module().Reset();
        older_config() = savedConfig;
        theGlobalInfo = nullptr;
    }

    void WriteConfig(const std::string& text)
    {
        kyv::testing::TempDrives::WriteFile(Zqx() / "data" / "opto_new.cfg", text);
    }
    void WriteFlex(const std::string& text)
    {
        kyv::testing::TempDrives::WriteFile(Zqx() / "data" / "flex_events.txt", text);
    }
    static int Port(int port) { return kyv::sim::PortBoard().Register(2 * port); }

    OlderConfigSettings savedConfig = older_config();
    kyv::machineio::MachineDevicesForFrame devices;
    LinkInstallation<MachineDeviceFactory> devicesInstalled =
        install_machine_device_factory(devices);
    CGlobalInfo info; // made after the factory: it has both rails' busy states
    LinkInstallation<Opto22Link> optoInstalled = install_opto22_link(opto22_module());
    RecordingRun run;
    LinkInstallation<BoardInspectionRunLink> runInstalled = install_board_inspection_run_link(run);
    LinkInstallation<BoardResultsLink> resultsInstalled = install_board_results_link(run);
};

// A machine's map: the handshake lines on port 1, the lamps on port 2, the
// inputs on port 0 and port 3.
inline const char* kMachineMap = "! name  bit  kind  polarity\n"
                                 "emergencystop 0 input low\n"
                                 "doorsopen     1 input high\n"
                                 "lowairpressure 2 input high\n"
                                 "plc_error     3 input high\n"
                                 "input1        4 input high\n"
                                 "reset_relay   7 output high\n"
                                 "finished      8 output high\n"
                                 "inspecting    9 output high\n"
                                 "failed        11 output high\n"
                                 "reverse       12 output high\n"
                                 "ok_to_run     13 output high\n"
                                 "goodbarcode   14 output high\n"
                                 "leds          15 output high\n"
                                 "alarm         16 output high\n"
                                 "green         17 output high\n"
                                 "red           18 output high\n"
                                 "amber         19 output high\n"
                                 "hor2d         20 output high\n"
                                 "xring45       21 output high\n"
                                 "laser         22 output low\n"
                                 "xy_stop       24 input high\n";

} // namespace opto_test
