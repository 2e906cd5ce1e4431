#pragma once
// The inspection unit's one acquisition object: it owns the stage, the
// lighting and the strobe, embeds the methods registry and the ready
// control, and runs the acquisition loop that turns an inspection plan into
// location images. Acquire runs on the unit's worker thread; Abort and
// StopCurrentScan come from any thread (the running flag is atomic and the
// current channel is read and written under the control's lock).

#include "engine/acquisition/methods/AcquisitionMethods.h"
#include "engine/acquisition/profile/ComputedProfile.h"
#include "engine/inspection/acquisitioncontrol/AcquisitionControlBase.h"
#include "engine/inspection/readycontrol/ReadyControl.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class AcquisitionPoint;
class Channel;
class LightingControl;
class RawProcess;
class ResultOverlay;
class StageControl;
class StrobeControl;

// The result overlay the acquisition and the inspection unit draw through;
// created by AcquisitionControl::Initialise, deleted by its Release.
extern std::atomic<ResultOverlay*> theResultOverlay;
// Failed scans since the program started.
extern std::atomic<int> theScanRetryCount;

class AcquisitionControl : public AcquisitionControlBase
{
public:
    static constexpr int kRetryLimit = 3;
    // The laser-readiness wait polls every 10 ms, for at most this long.
    static constexpr int kLaserWaitLimitMs = 30000;

    AcquisitionControl();
    ~AcquisitionControl() override;
    AcquisitionControl(const AcquisitionControl&) = delete;
    AcquisitionControl& operator=(const AcquisitionControl&) = delete;

    bool Initialise(ConfigSectionPtr section, AcquisitionUnit* unit, ReadyQueue* queue) override;
    bool InitialiseMethods(ConfigSectionPtr section) override;
    bool Release() override;
    AcquisitionMethod* FindMethod(const std::string& name) override;
    bool Acquire(AcquisitionPlan* plan, bool locationListRun) override;
    bool Abort(bool wait) override;
    bool StopCurrentScan() override;
    void MoveZ() override;
    void SetScanSave(bool save, int saveType, int inspections) override;
    bool GetScanSave(int& saveType, int& inspections) override;
    bool IsAcquiring() override { return m_acquiring.load(); }
    void SetAcquiring(bool acquiring) override { m_acquiring = acquiring; }
    void SetLeftToRight(bool leftToRight) override { m_leftToRight = leftToRight; }
    bool IsLeftToRight() override { return m_leftToRight.load(); }

    bool InitialiseMotion(ConfigSectionPtr section);
    bool InitialiseLighting(ConfigSectionPtr section);
    bool InitialiseStrobe(ConfigSectionPtr section);
    bool RestoreDefaultMethod();
    // False when a scan of the point must be retried.
    bool AcquirePoint(AcquisitionPoint& point);
    bool PrepareScanSampling(AcquisitionPlan& plan, int& firstScanIndex, bool& omissionActive);
    bool FinishAcquire(AcquisitionPlan& plan);
    bool StopScan(bool wait);

    bool IsInitialised() const { return m_initialised; }
    bool IsRunning() const { return m_running.load(); }
    StageControl* GetStage() const { return m_stage.get(); }
    // The rectification of scan camera view; none in other views.
    RawProcess* GetRawProcess() const { return m_rawProcess.get(); }
    StrobeControl* GetStrobe() const { return m_strobe.get(); }
    LightingControl* GetLighting() const { return m_lighting.get(); }
    ReadyControl& GetReadyControl() { return m_readyControl; }
    AcquisitionMethods& GetMethods() { return m_methods; }
    int GetRunCounter() const { return m_runCounter; }
    bool IsOmitAtEnd() const { return m_omitAtEnd; }

private:
    // One scan channel of a Scan point; false when the scan failed.
    bool ScanChannel(AcquisitionPoint& point, Channel& channel, int index, int& x0, int& y0);
    void SetCurrentChannel(Channel* channel);
    // The lasers on (own registry root) and their readiness.
    void SwitchLasersOn();
    void WaitForLasers();
    // Profile steps of the loop (the Z profile and laser height).
    bool PrepareProfile(AcquisitionPlan& plan, AcquisitionPoint& point, int index,
                        int firstScanIndex, bool retrying);
    void UpdateLaserNominalRow();
    void PrepareRectification();
    void MeasureProfilePoint(AcquisitionPoint& point);

    AcquisitionUnit* m_unit = nullptr; // not owned
    bool m_initialised = false;
    std::atomic<bool> m_running{true};
    int m_runCounter = 0;
    bool m_omitAtEnd = false;
    std::unique_ptr<StageControl> m_stage;
    std::unique_ptr<LightingControl> m_lighting;
    std::unique_ptr<StrobeControl> m_strobe;
    std::vector<Point3> m_measuredProfilePoints;
    std::atomic<bool> m_leftToRight{true};
    // The whole-scan rectification, in scan camera view only.
    std::unique_ptr<RawProcess> m_rawProcess;
    ReadyControl m_readyControl;
    AcquisitionMethods m_methods;
    std::mutex m_channelLock;
    Channel* m_currentChannel = nullptr; // under m_channelLock
    bool m_saveProfileImages = false;
    std::atomic<bool> m_acquiring{false};
    bool m_laserReady = false;
    std::int64_t m_startTime = 0; // nanoseconds of the engine clock
};
