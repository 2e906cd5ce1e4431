/*
 * Brings up, stops and tears down the devices that the acquisition loop works with. Initialise
 * builds stage, ready control, lighting, strobe and methods in that order, each from its own part
 * of the configuration, and Release undoes them in reverse. Images flow from the methods to the
 * ready control, either directly or through the rectifier when scan camera view is on. StopScan
 * and Abort may be called while the loop runs on another thread; they meet it through the atomic
 * running flag and the current channel, which is guarded by a lock.
 */
#include "engine/inspection/acquisitioncontrol/AcquisitionControl.h"

#include "engine/acquisition/UnitLog.h"
#include "engine/acquisition/framestore/BaseFS.h"
#include "engine/acquisition/methods/LightingScenarioLookup.h"
#include "engine/acquisition/methods/Sensor.h"
#include "engine/acquisition/rectify/RawProcess.h"
#include "engine/acquisition/stage/DummyStageControl.h"
#include "engine/acquisition/stage/MEIStageControl.h"
#include "engine/acquisition/stage/U500StageControl.h"
#include "engine/acquisition/strobe/MEIStrobeControl.h"
#include "engine/acquisition/strobe/PSOStrobeControl.h"
#include "engine/frame/config/InspUnitConfigSettings.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/inspection/ResultOverlay.h"
#include "engine/inspection/acquisitioncontrol/AcquisitionUnit.h"
#include "engine/lighting/control/LightingControl.h"

std::atomic<ResultOverlay*> theResultOverlay{nullptr};

namespace
{

constexpr char kStem[] = "AcquisitionControl";

// The type must match exactly, including case. An unknown type gives null, which InitialiseMotion
// reports as a failure.
std::unique_ptr<StageControl> MakeStage(const std::string& type)
{
    if (type == "Dummy")
        return std::make_unique<DummyStageControl>();
    if (type == "U500")
        return std::make_unique<U500StageControl>();
    if (type == "MEI")
        return std::make_unique<MEIStageControl>();
    return nullptr;
}

std::unique_ptr<StrobeControl> MakeStrobe(const std::string& type)
{
    if (type == "Dummy")
        return std::make_unique<DummyStrobeControl>();
    if (type == "PSO")
        return std::make_unique<PSOStrobeControl>();
    if (type == "MEI")
        return std::make_unique<MEIStrobeControl>();
    return nullptr;
}

} // namespace

AcquisitionControl::AcquisitionControl() = default;

AcquisitionControl::~AcquisitionControl()
{
    Release();
}

// Returns false if already initialised and leaves the working devices untouched; call Release
// first to configure again. After a failure m_initialised stays false, so the call can be
// repeated.
bool AcquisitionControl::Initialise(ConfigSectionPtr section, AcquisitionUnit* unit,
                                    ReadyQueue* queue)
{
    if (m_initialised)
        return false;
    UnitLogInfo(kStem, "Initialising AcquisitionControl");
    if (!section || !unit)
        return false;
    m_unit = unit;
    // A failed earlier attempt may have left devices: they go first.
    if (m_strobe)
        m_strobe->Release();
    m_strobe.reset();
    if (m_lighting)
        m_lighting->Release();
    m_lighting.reset();
    if (m_stage)
        m_stage->Release();
    m_stage.reset();
    if (!InitialiseMotion(section))
    {
        UnitLogError(kStem, "Could NOT Initialise MotionControl");
        return false;
    }
    // The ready control gets its owners before its own Initialise runs.
    m_readyControl.SetOwners(unit, this);
    if (!m_readyControl.Initialise(queue, section->GetSection("ReadyControl")))
    {
        UnitLogError(kStem, "Could NOT Initialise ReadyControl");
        return false;
    }
    if (!InitialiseLighting(section))
    {
        UnitLogError(kStem, "Could NOT Initialise LightingControl");
        return false;
    }
    if (!InitialiseStrobe(section))
        return false;
    InitialiseMethods(section);
    // The exchange publishes the new overlay and hands back the previous one for deletion in one
    // atomic step, so no reader finds a null pointer in between.
    delete theResultOverlay.exchange(new ResultOverlay());
    m_initialised = true;
    return true;
}

bool AcquisitionControl::InitialiseMotion(ConfigSectionPtr section)
{
    UnitLogInfo(kStem, "Initialising MotionControl");
    ConfigSectionPtr motion = section->GetSection("MotionControl");
    if (!motion)
        return false;
    // MakeStage may return null, so the pointer is tested before the stage is initialised with the
    // same section that named its type.
    m_stage = MakeStage(ReadMotionControlSettings(motion).type);
    return m_stage && m_stage->Initialise(motion);
}

bool AcquisitionControl::InitialiseLighting(ConfigSectionPtr section)
{
    UnitLogInfo(kStem, "Initialising LightingControl");
    ConfigSectionPtr lighting = section->GetSection("Lighting");
    if (!lighting)
        return false;
    m_lighting = std::make_unique<LightingControl>();
    return m_lighting->Initialise(lighting);
}

bool AcquisitionControl::InitialiseStrobe(ConfigSectionPtr section)
{
    UnitLogInfo(kStem, "Initialising StrobeControl");
    ConfigSectionPtr strobe = section->GetSection("StrobeControl");
    if (!strobe)
        return false;
    m_strobe = MakeStrobe(ReadStrobeControlType(strobe));
    return m_strobe && m_strobe->Initialise(strobe);
}

bool AcquisitionControl::InitialiseMethods(ConfigSectionPtr section)
{
    if (!m_lighting)
        return false;
    // The scenario lookup is built on the lighting control, which is why a missing one ends the
    // method above and why Initialise sets up lighting before the methods.
    LightingScenarioLookup scenarios(*m_lighting);
    const CameraViewSettings view = m_unit ? m_unit->GetCameraView() : CameraViewSettings{};
    // Only a camera view that is in use and not applied to the ROI takes the rectifying path
    // below. The other three combinations of the two flags connect the methods straight to the
    // ready control.
    if (!(view.useCameraViewRepresentation && !view.applyCamViewToROI))
    {
        if (!m_methods.Initialise(section, scenarios, &m_readyControl, m_readyControl.Marks()))
        {
            UnitLogError(kStem, "Could NOT Initialise AcquisitionMethods");
            return false;
        }
        return true;
    }
    // Scan camera view: whole scans are rectified before they are cut.
    CGlobalInfo* info = theGlobalInfo.load();
    const CBaseFS* store = info ? info->GetFrameStore() : nullptr;
    // The rectifier must exist before the methods are initialised, because they receive its raw
    // pointer in place of the ready control. Without a frame store its width is 0.
    m_rawProcess = std::make_unique<RawProcess>(store ? store->GetWidth() : 0);
    if (!m_methods.Initialise(section, scenarios, m_rawProcess.get(), m_readyControl.Marks()))
    {
        UnitLogError(kStem, "Could NOT Initialise AcquisitionMethods");
        return false;
    }
    // The rectifier is initialised from the first channel of this method and passes its output on
    // to the ready control. If the method is not configured, the rectifier stays without
    // Initialise and is not activated, and the call still succeeds.
    if (AcquisitionMethod* paste = m_methods.FindMethod("3DPaste"))
    {
        Channel* first = paste->GetChannels().empty() ? nullptr : paste->GetChannels().front();
        if (!m_rawProcess->Initialise(section, first, &m_readyControl))
        {
            UnitLogError(kStem, "Could NOT Initialise DeTilt");
            return false;
        }
        m_rawProcess->SetActive(true);
    }
    return true;
}

// Does nothing and returns false unless initialised, so the destructor may follow an explicit
// Release.
bool AcquisitionControl::Release()
{
    if (!m_initialised)
        return false;
    UnitLogInfo(kStem, "Releasing AcquisitionControl");
    // The methods go before the rectifier and the ready control because they were given pointers
    // to both.
    m_methods.Release();
    m_rawProcess.reset();
    if (m_strobe)
        m_strobe->Release();
    m_strobe.reset();
    if (m_lighting)
        m_lighting->Release();
    m_lighting.reset();
    m_readyControl.Release();
    if (m_stage)
        m_stage->Release();
    m_stage.reset();
    delete theResultOverlay.exchange(nullptr);
    m_initialised = false;
    return true;
}

AcquisitionMethod* AcquisitionControl::FindMethod(const std::string& name)
{
    return m_methods.FindMethod(name);
}

void AcquisitionControl::MoveZ()
{
    if (m_stage)
        m_stage->MoveZToLinePosition(true);
}

void AcquisitionControl::SetScanSave(bool save, int saveType, int inspections)
{
    m_readyControl.SetScanSave(save, saveType, inspections);
}

bool AcquisitionControl::GetScanSave(int& saveType, int& inspections)
{
    return m_readyControl.GetScanSave(saveType, inspections);
}

// Applies the default method's mode to each of its sensors again, after a run may have left them
// in another one. Having no default method counts as success.
bool AcquisitionControl::RestoreDefaultMethod()
{
    const AcquisitionMethod* method = m_methods.DefaultMethod;
    if (!method)
        return true;
    UnitLogInfo(kStem, "Setting to default AcquisitionMethod=" + method->GetName());
    for (Channel* channel : method->GetChannels())
        if (channel && channel->GetSensor())
            channel->GetSensor()->ApplyMode(true);
    return true;
}

void AcquisitionControl::SetCurrentChannel(Channel* channel)
{
    std::lock_guard<std::mutex> lock(m_channelLock);
    m_currentChannel = channel;
}

// The result tells only whether the sensor accepted the stop; it stays false when no scan is in
// progress, though the stage is stopped anyway.
bool AcquisitionControl::StopScan(bool wait)
{
    bool result = false;
    {
        // Holding the lock across StopAcquire keeps the loop from clearing or changing the channel
        // while its sensor is in use. It is released before the stage stops, so a waiting stop
        // does not block the loop in SetCurrentChannel.
        std::lock_guard<std::mutex> lock(m_channelLock);
        if (m_currentChannel && m_currentChannel->GetSensor())
            result = m_currentChannel->GetSensor()->StopAcquire();
    }
    if (m_stage)
        m_stage->Stop(wait);
    return result;
}

bool AcquisitionControl::StopCurrentScan()
{
    return StopScan(false);
}

bool AcquisitionControl::Abort(bool wait)
{
    if (!m_initialised)
        return false;
    // The flag falls before the scan is stopped, so that when the loop wakes from the interrupted
    // scan it finds the run over and does not start another point.
    m_running = false;
    StopScan(wait);
    m_readyControl.SetActive(false);
    return true;
}
