#pragma once
// The machine's devices for a board run in one process: the MEI stage and
// strobe on the simulated motion controller (one 3-D line per strobe pulse),
// the frame store over the simulated grabber as the global information
// object's, the paste scales of the board, on a scaled clock; and the
// acquisition section that drives them; the machine's acquisition control
// with a tap on the unit's ready queue. Used by the machine's board-run test,
// the accuracy road and the end-to-end benchmark.

#include "engine/acquisition/grabber/EuresysFS.h"
#include "engine/frame/legacy/config/DataFileNames.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/inspection/acquisitioncontrol/AcquisitionControl.h"
#include "engine/paste/calibration/ScalesForBoard.h"

#include "tools/roadworld/AcquisitionWorld.h"
#include "tools/roadworld/StageWorld.h"

#include <functional>
#include <memory>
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

// A ready queue handing everything on to `target`; each entry enqueued (a
// marker, a location image, or null at the stream's end) is shown to Seen
// first.
class ForwardingQueue : public ReadyQueue
{
public:
    explicit ForwardingQueue(ReadyQueue& target) : target_(target) {}
    bool Initialise() override { return target_.Initialise(); }
    bool Release() override { return target_.Release(); }
    bool Reset() override { return target_.Reset(); }
    bool SetActive(bool on) override { return target_.SetActive(on); }
    bool IsActive() const override { return target_.IsActive(); }
    bool EnqueueMany(const std::vector<ImageContainer*>& items) override
    {
        for (ImageContainer* item : items)
            Seen(item);
        return target_.EnqueueMany(items);
    }
    bool Enqueue(ImageContainer* item) override
    {
        Seen(item);
        return target_.Enqueue(item);
    }
    bool EnqueueKeyed(const Location* key, ImageContainer* item) override
    {
        return target_.EnqueueKeyed(key, item);
    }
    ImageContainer* Dequeue(const std::atomic<bool>* cancelled) override
    {
        return target_.Dequeue(cancelled);
    }
    ImageContainer* FindKeyed(const Location* key) const override { return target_.FindKeyed(key); }
    bool Flush() override { return target_.Flush(); }
    ReadyQueueStatistics GetStatistics() override { return target_.GetStatistics(); }
    void Pause() override { target_.Pause(); }
    void Resume() override { target_.Resume(); }

protected:
    virtual void Seen(const ImageContainer* item) = 0;

private:
    ReadyQueue& target_;
};

// The machine's acquisition control, given the unit's queue through the tap
// `makeTap` makes over it.
class TappedAcquisitionControl : public AcquisitionControl
{
public:
    using MakeTap = std::function<std::unique_ptr<ReadyQueue>(ReadyQueue&)>;
    explicit TappedAcquisitionControl(MakeTap makeTap) : makeTap_(std::move(makeTap)) {}
    bool Initialise(ConfigSectionPtr section, AcquisitionUnit* unit, ReadyQueue* queue) override
    {
        tap_ = makeTap_(*queue);
        return AcquisitionControl::Initialise(std::move(section), unit, tap_.get());
    }

private:
    MakeTap makeTap_;
    std::unique_ptr<ReadyQueue> tap_;
};

} // namespace machinerun
