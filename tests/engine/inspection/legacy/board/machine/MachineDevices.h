#pragma once
// The machine's devices for a board run in one process: the MEI stage and
// strobe on the simulated motion controller (one 3-D line per strobe pulse),
// the frame store over the simulated grabber as the global information
// object's, the paste scales of the board, on a scaled clock; and the
// acquisition section that drives them. Used by the machine's board-run test
// and the accuracy road.

#include "engine/acquisition/grabber/EuresysFS.h"
#include "engine/frame/legacy/config/DataFileNames.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/paste/calibration/ScalesForBoard.h"

#include "engine/acquisition/grabber/AcquisitionTestSupport.h"
#include "engine/machineio/StageFixture.h"

#include <string>

namespace machinerun
{

inline const std::string kAcquisition =
    std::string("<Acquisition><MotionControl><Type>MEI</Type></MotionControl>"
                "<ReadyControl><DynamicAlign>false</DynamicAlign></ReadyControl>") +
    kyv::testing::kLaserLighting +
    "<StrobeControl><Type>MEI</Type><MEI><PulseEvery>20</PulseEvery>"
    "<PulseDuration>5</PulseDuration></MEI></StrobeControl>" +
    kyv::testing::kCameraScanMethods + "</Acquisition>";

class MachineDevices
{
public:
    // Waits run `1 / clockScale` times faster than real time; the laser line
    // lies at `laser` (its zero-height row inside the camera's window of
    // interest, rows 496 to 527).
    MachineDevices(double clockScale, kyv::sim::LaserGeometry laser) : devices(clockScale)
    {
        stage_test::PrepareStage(devices.temp.DriveC() / "zqx");
        kyv::sim::SimulatedGrabber::Instance().SetLineTrigger(
            std::make_shared<kyv::sim::MotionPulseTrigger>());
        kyv::sim::SimulatedGrabber::Instance().SetLaserGeometry(laser);
        auto* store = new CEuresysFS(1280, 1024);
        frameStore = store;
        info.SetFrameStore(MakeDevicePtr<CBaseFS>(store, &DeleteDevice<CBaseFS>));
        theGlobalInfo.store(&info);
        store->Initialise(1);
        set_scale_index(0);
        set_scale_name("S");
    }
    ~MachineDevices()
    {
        theGlobalInfo.store(nullptr);
        stage_test::ResetStageModules();
        set_scale_name("");
    }
    MachineDevices(const MachineDevices&) = delete;
    MachineDevices& operator=(const MachineDevices&) = delete;

    kyv::testing::SimulatedDevices devices;
    kyv::kernel::Created<kyv::kernel::Event> emergencyStop =
        kyv::kernel::CreateEvent("EvZqxEmergencyStop", kyv::kernel::EventReset::Manual, true);
    CGlobalInfo info;
    CBaseFS* frameStore = nullptr;
    ScalesForBoard scales{older_paste_scales()};
    LinkInstallation<ScaleLink> scalesInstalled = install_scale_link(scales);
};

} // namespace machinerun
