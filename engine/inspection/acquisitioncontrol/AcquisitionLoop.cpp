// The acquisition loop: one inspection plan turned into scans and profile
// frames, with retries of failed scans and the markers of the run.

#include "engine/inspection/acquisitioncontrol/AcquisitionControl.h"

#include "engine/acquisition/Channel.h"
#include "engine/acquisition/ImageSource.h"
#include "engine/acquisition/UnitLog.h"
#include "engine/acquisition/camera/EuresysImageSource.h"
#include "engine/acquisition/camera/ScanState.h"
#include "engine/acquisition/framestore/BaseFS.h"
#include "engine/acquisition/methods/Sensor.h"
#include "engine/acquisition/plan/AcquisitionPlan.h"
#include "engine/acquisition/rectify/RawProcess.h"
#include "engine/acquisition/stage/ScanSense.h"
#include "engine/acquisition/stage/StageControl.h"
#include "engine/acquisition/strobe/StrobeControl.h"
#include "engine/frame/config/InspUnitConfigFile.h"
#include "engine/frame/control/Control.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/inspection/ResultOverlay.h"
#include "engine/inspection/acquisitioncontrol/AcquisitionUnit.h"
#include "engine/inspection/acquisitioncontrol/ScanTimeoutFile.h"
#include "engine/lighting/control/LightingControl.h"
#include "engine/paste/calibration/Scales.h"
#include "engine/results/ResultsSummary.h"
#include "platform/time/Clock.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

// Raised in ScanChannel when a sensor does not start, and when a wait times out with too few
// surfaces processed.
std::atomic<int> theScanRetryCount{0};

namespace
{

constexpr char kStem[] = "AcquisitionControl";

bool OwnRegistryRoot()
{
    return !IsNonDefaultRegistryRoot();
}

// Steady time, used for differences only: a change of the wall clock does not disturb the elapsed
// times of a run.
std::int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               kyv::timing::SteadyNow().time_since_epoch())
        .count();
}

bool IsFrame(const AcquisitionPoint& point)
{
    return point.Type == AcquisitionPoint::Frame || point.Type == AcquisitionPoint::FrameExtra;
}

} // namespace

// Walks the points in order and repeats a failed one until it succeeds or the retry limit is
// reached. The result does not tell whether all points were acquired: an aborted run also ends
// through FinishAcquire and returns true. False means that there was no plan or no initialised
// lighting.
bool AcquisitionControl::Acquire(AcquisitionPlan* plan, bool locationListRun)
{
    if (!plan)
        return false;
    // The camera is the run's until it ends: a snap for the display meanwhile
    // would rebuild the channel under a scan.
    CBaseFS* frameStore = TheFrameStore();
    // The claim is held in a local, so it lasts until Acquire returns by whichever path.
    const CBaseFS::UseClaim cameraClaim =
        frameStore != nullptr ? frameStore->ClaimForRun() : CBaseFS::UseClaim();
    m_startTime = NowNs();
    // An earlier Abort leaves the flag false, and the loop would then not acquire a single point.
    m_running = true;
    m_readyControl.SetActive(true);
    if (OwnRegistryRoot())
        SwitchLasersOn();
    m_saveProfileImages = plan->SaveProfileImages;
    m_leftToRight = plan->PlanDirection == AcquisitionPlan::LeftToRight;
    ResultOverlay* overlay = theResultOverlay.load();
    if (overlay)
        overlay->DrawPlan(plan, false, 1, "RefDes", 0, true, 1.0);
    if (!locationListRun)
        reset_results_summary();
    if (overlay)
        overlay->Refresh();
    if (!m_lighting || !m_lighting->IsInitialised())
    {
        // The start marker is queued: the run still ends for the inspectors.
        m_readyControl.SetActive(false);
        return false;
    }
    m_lighting->AllOff();
    // Without profiling the stage must not keep a profile from an earlier run; ScanChannel also
    // chooses its accelerations by that profile.
    if (!plan->ProfilingEnabled && m_stage)
        m_stage->SetProfile(nullptr);
    m_measuredProfilePoints.clear();
    int firstScanIndex = 0;
    bool omissionActive = plan->ScanSamplingActive;
    // May clear omissionActive when the plan has too few scans, and sets the index at which the
    // scans begin after the profile points.
    PrepareScanSampling(*plan, firstScanIndex, omissionActive);
    const CameraViewSettings runView = m_unit ? m_unit->GetCameraView() : CameraViewSettings{};
    if (m_rawProcess && runView.useCameraViewRepresentation && !runView.applyCamViewToROI)
        PrepareRectification();
    // Makes the loop wait for the lasers once per run, at the first point it handles.
    m_laserReady = false;

    int retries = 0;
    bool retrying = false;
    const int count = plan->GetPointCount();
    // The index moves on only after a success or an omission, so a failed point is tried again by
    // simply going round the loop.
    for (int index = 0; index < count && m_running;)
    {
        m_acquiring = true;
        UnitLogInfo(kStem, "About to acquire for AP=" + std::to_string(index));
        ConsolePrintf("About to get AP= %d\n", index);
        AcquisitionPoint& point = *plan->GetPoint(index);
        if (omissionActive)
        {
            const int omitted = plan->NumScansToOmit;
            // With 10 points, 3 to omit and scans starting at index 2, omission at the end skips
            // 7, 8 and 9, and omission at the start skips 2, 3 and 4. The profile points 0 and 1
            // are kept in both cases.
            const bool skip = m_omitAtEnd
                                  ? index >= count - omitted
                                  : index >= firstScanIndex && index < firstScanIndex + omitted;
            if (skip)
            {
                ++index;
                continue;
            }
        }
        ConsolePrintf("about to get scan pos\n");
        std::int32_t x0 = 0;
        std::int32_t y0 = 0;
        point.GetPosition(0, x0, y0);
        // A profile that cannot be prepared ends the whole run in the normal way, without a retry.
        if (OwnRegistryRoot() && plan->ProfilingEnabled &&
            (point.Type == AcquisitionPoint::Scan || point.Type == AcquisitionPoint::ScanExtra) &&
            !PrepareProfile(*plan, point, index, firstScanIndex, retrying))
            return FinishAcquire(*plan);
        // An extra frame takes over the profile computed for the point before it; the index test
        // keeps the first point from looking at index -1.
        if (point.Type == AcquisitionPoint::FrameExtra && index > 0)
            if (const ComputedProfile* previous = plan->GetPoint(index - 1)->GetComputedProfile())
                point.SetComputedProfile(*previous);
        ConsolePrintf("about to set acc\n");
        if (point.Type == AcquisitionPoint::Scan && m_stage)
            m_stage->SetAccelerations(point.PointMoveXAccel, point.PointMoveYAccel);
        ConsolePrintf("about to move to point\n");
        // A point the stage did not reach (a move stopped at a hardware limit)
        // is not acquired from where the stage stands: the attempt has failed.
        const bool reached = !m_stage || m_stage->MoveToPoint(x0, y0, true);
        if (!reached)
            UnitLogError(kStem, "AP=" + std::to_string(index) + " not reached by the stage");
        // The wait comes after the first move, so the time spent travelling already counts towards
        // the lasers' warm-up.
        if (!m_laserReady)
        {
            WaitForLasers();
            ConsolePrintf("*************** LASER ON *********************\n");
            m_laserReady = true;
        }
        ConsolePrintf("Acc Control Laser Turn on = %d ms",
                      static_cast<int>((NowNs() - m_startTime) / 1000000));
        const CameraViewSettings view = m_unit ? m_unit->GetCameraView() : CameraViewSettings{};
        // Both flags must be off here. This is narrower than the opposite of the rectification
        // test: a view applied to the ROI gets neither step.
        if (!view.useCameraViewRepresentation && !view.applyCamViewToROI)
            UpdateLaserNominalRow();
        if (IsFrame(point))
            point.SetProfilePointCount(count);
        if (reached && AcquirePoint(point))
        {
            // The limit counts failures in a row at one point; a success clears it for the next.
            retries = 0;
            retrying = false;
            ++index;
            continue;
        }
        // A failed attempt may come from an emergency stop, so the loop waits for that to end
        // before it tries again.
        if (CControl* control = TheControl())
            control->WaitWhileEmergencyStop();
        // With a limit of 3, the first and second failures lead to another attempt and the third
        // ends the run.
        if (++retries >= kRetryLimit)
        {
            UnitLogError(kStem, "Have retried Acquiring without success " +
                                    std::to_string(retries) + "times, Aborting Inspection");
            if (m_unit)
                m_unit->Abort(true, false);
            // Without a unit to stop the run, it stops here.
            m_running = false;
        }
        ConsolePrintf("about to reset profile\n");
        // The point gets a new computed profile, so the next attempt does not build on the values
        // of the failed one.
        point.CreateComputedProfile();
        ConsolePrintf("about to restore default acc\n");
        // A scan that failed returned before restoring the accelerations it had set, so they are
        // put back here.
        if (m_stage)
            m_stage->RestoreDefaultAccelerations();
        // Tells PrepareProfile that the next pass repeats the same point.
        retrying = true;
    }
    return FinishAcquire(*plan);
}

// One failed channel fails the point, and the retry then scans its channels again from the first.
// A scan point without a method has no channels and succeeds without scanning.
bool AcquisitionControl::AcquirePoint(AcquisitionPoint& point)
{
    // A retry starts again from the first location of the point.
    point.NextLocationIndex = 0;
    std::int32_t x0 = 0;
    std::int32_t y0 = 0;
    point.GetPosition(0, x0, y0);
    // What a profile frame and the unit's abort put back afterwards.
    if (CGlobalInfo* info = theGlobalInfo.load())
        if (CBaseFS* store = info->GetFrameStore())
            store->SaveIntegrationTime2D();
    if (point.Type == AcquisitionPoint::Scan)
    {
        const AcquisitionMethod* method = point.GetAcquisitionMethod();
        const std::vector<Channel*> channels =
            method ? method->GetChannels() : std::vector<Channel*>{};
        // x0 and y0 are passed by reference: the stage position read in one channel is the start
        // from which the next channel measures its length.
        for (std::size_t j = 0; j < channels.size(); ++j)
            if (channels[j] && !ScanChannel(point, *channels[j], static_cast<int>(j), x0, y0))
                return false;
    }
    if (IsFrame(point))
        MeasureProfilePoint(point);
    return true;
}

// Sets up light, sensor, stage and strobe for one swath, starts the sensor and then the motion,
// and waits for the sensor to finish. A false result makes Acquire repeat the whole point.
bool AcquisitionControl::ScanChannel(AcquisitionPoint& point, Channel& channel, int index, int& x0,
                                     int& y0)
{
    UnitLogInfo(kStem, "About to acquire from Channel=" + channel.GetName());
    Sensor* sensor = channel.GetSensor();
    if (!sensor)
        return false;
    if (LightingScenario* scenario = channel.GetLightingScenario())
        scenario->Switch(true);
    sensor->ApplyMode(true);
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
    point.GetPosition(1, x1, y1);
    const int length = std::abs(y1 - y0);
    int scanLength = length;
    int lines = 0;
    // The sensor sets the number of lines and may lengthen the scan; the code below compares the
    // result with the planned length.
    sensor->PrepareScan(&channel, &point, scanLength, lines);
    point.ScanLineLength = lines > 0 ? static_cast<std::uint32_t>(lines) : 1;
    const CameraViewSettings view = m_unit ? m_unit->GetCameraView() : CameraViewSettings{};
    // The rectifier mirrors the swaths the cutter mirrors: those in the
    // positive sense.
    if (m_rawProcess && view.useCameraViewRepresentation && !view.applyCamViewToROI)
        m_rawProcess->StartScan(lines, point.ScanSense != AcquisitionPoint::Positive);
    // The end moves further out in the direction of travel. With a planned length of 1000, a scan
    // length of 1200 and a run-out of 50, extra is 250: a scan from 1000 down to 0 ends at -250,
    // and one from 0 up to 1000 ends at 1250.
    if (scanLength > length)
    {
        const int extra = scanLength - length + point.ScanRunOut;
        y1 = y0 > y1 ? y1 - extra : y1 + extra;
    }
    // From here StopScan can reach the sensor from another thread. Each later way out of the
    // method clears the channel again.
    SetCurrentChannel(&channel);
    theScanSenseNegative = point.ScanSense != AcquisitionPoint::Positive ? 1 : 0;
    // Keeps the division below from meeting a zero or negative speed.
    const double speed = point.Speed > 0 ? point.Speed : 1;
    // Milliseconds: the travel time plus 1.5 seconds, tripled. A length of 300 at speed 100 gives
    // 3 + 1.5 = 4.5 s, so 4500 ms and a timeout of 13500 ms.
    const int timeout =
        3 * static_cast<int>(std::trunc((static_cast<double>(scanLength) / speed + 1.5) * 1000));
    UnitLogInfo(kStem, "Waiting for scan to finish, base timeout=" + std::to_string(timeout));
    if (m_stage)
    {
        // Only a profile that exists but has no points gets the higher accelerations. No profile
        // at all and a filled one both get 1.0.
        const ComputedProfile* profile = m_stage->GetProfile();
        if (profile && profile->GetPoints().empty())
            m_stage->SetAccelerations(5.0, 5.0);
        else
            m_stage->SetAccelerations(1.0, 1.0);
    }
    // The strobe is given the size of one scan line in microns, with the fraction cut off.
    if (m_strobe)
        m_strobe->On(static_cast<int>(scan_lines_to_microns(1)));
    if (OwnRegistryRoot() && m_stage)
        m_stage->GetPosition(x0, y0);
    ImageSource* source = sensor->GetImageSource();
    if (auto* camera = dynamic_cast<EuresysImageSource*>(source))
    {
        int mode = 0;
        int count = 0;
        camera->SetSaveScan(m_readyControl.GetScanSave(mode, count));
    }
    ConsolePrintf("Sensor Mode Backup = %s\n", source && source->GetMode() != 0 ? "3D" : "2D");

    // Shared exit for failures: it switches the strobe off and withdraws the channel from
    // StopScan. The accelerations are left to Acquire, which restores them before the retry.
    auto failed = [&](const std::string& why)
    {
        UnitLogInfo(kStem, why);
        if (m_strobe)
            m_strobe->Off();
        SetCurrentChannel(nullptr);
        return false;
    };
    // The sensor is started before the stage moves, so that it is ready when the first lines pass.
    if (!sensor->StartAcquire(&channel, &point, lines))
    {
        // The scan never started: waiting for it would only run out the time.
        ++theScanRetryCount;
        return failed("Scan failed - retrying..");
    }
    if (m_stage)
        m_stage->StartScan(x1, y1, point.Speed, false);
    ConsolePrintf("Swath Acquire waiting %dms", timeout);
    // A timeout alone does not fail the scan. If the source has processed at least
    // theScanSurfaceCount surfaces, the data is complete and the method goes on as after a normal
    // end.
    if (!sensor->WaitForAcquireEnd(timeout))
    {
        ConsolePrintf("Swath Acquire wait Timed Out");
        ScanTimeoutFile file;
        file.WriteTimeout(timeout, index);
        if (source && source->GetMode() != ImageSourceMode3D)
        {
            ConsolePrintf("WRONG Sensor MODE in Acq Fail!!!!!!!!!!!!\n");
            file.WriteWrongMode(timeout, index);
        }
        if (source && source->GetSurfacesProcessed() < theScanSurfaceCount.load())
        {
            // The file receives the count from before this failure, since the increment takes
            // effect after the value is read.
            file.WriteRetry(theScanRetryCount++);
            return failed("Scan failed - retrying..");
        }
    }
    ConsolePrintf("Swath Acquire wait finished");
    if (m_stage)
    {
        m_stage->FinishScan();
        m_stage->RestoreDefaultAccelerations();
    }
    if (m_strobe)
        m_strobe->Off();
    SetCurrentChannel(nullptr);
    // The lighting scenario stays on between points and goes off only after the one marked as
    // last.
    if (point.LastAcquisitionPoint)
        if (LightingScenario* scenario = channel.GetLightingScenario())
            scenario->Switch(false);
    return true;
}

// Decides which scans this run leaves out. The result is always true; the outcome is in the two
// reference parameters and m_omitAtEnd. firstScanIndex is set even when omission is off, as
// PrepareProfile uses it too.
bool AcquisitionControl::PrepareScanSampling(AcquisitionPlan& plan, int& firstScanIndex,
                                             bool& omissionActive)
{
    const int count = plan.GetPointCount();
    if (plan.ProfilingEnabled && count > 0)
        firstScanIndex = plan.GetPoint(count - 1)->ProfilePointCount;
    const int remaining = count - firstScanIndex;
    if (!omissionActive)
        return true;
    const int omitted = plan.NumScansToOmit;
    // At least one scan must remain: with 8 scans in the plan, 7 can be omitted, but a request for
    // 8 turns omission off for this run.
    if (remaining <= omitted)
    {
        omissionActive = false;
        UnitLogError(kStem, "Can't ignore " + std::to_string(omitted) + " scans. Only " +
                                std::to_string(remaining) + " scans in plan.\n");
        return true;
    }
    // The omitted end changes after SwapEveryN runs. With 2, runs one and two raise the counter to
    // 2, and run three swaps the side and starts again at 1. Both members keep their values
    // between runs.
    if (m_runCounter >= plan.SwapEveryN)
    {
        m_omitAtEnd = !m_omitAtEnd;
        m_runCounter = 0;
    }
    ++m_runCounter;
    // The planned last point is skipped in this case, so the mark moves to the last one still
    // scanned. With 10 points and 3 omitted that is index 6.
    if (m_omitAtEnd)
        plan.GetPoint(count - omitted - 1)->SetLastAcquisitionPoint(true);
    // When the first scans are left out, the profile points before them move in X by the distance
    // to the first scan kept. With scans from index 2 and 3 omitted, dx is the X of point 5 minus
    // that of point 2, added to points 0 and 1.
    if (plan.ProfilingEnabled && plan.AutoAdjustProfilePointsInX && !m_omitAtEnd)
    {
        const int dx = plan.GetPoint(firstScanIndex + omitted)->Positions[0].x -
                       plan.GetPoint(firstScanIndex)->Positions[0].x;
        for (int i = 0; i < firstScanIndex; ++i)
            for (PlanPosition& position : plan.GetPoint(i)->Positions)
                position.x += dx;
    }
    return true;
}

// Common end of finished, aborted and given-up runs: lights off and the default sensor modes back.
bool AcquisitionControl::FinishAcquire(AcquisitionPlan& /*plan*/)
{
    UnitLogInfo(kStem, "Finished Acquiring");
    if (m_lighting)
        m_lighting->AllOff();
    RestoreDefaultMethod();
    // A plan without scan points, or whose last point is a frame, has no
    // cutting to end the run: the end marker and the null entry go here.
    if (!m_readyControl.IsEndQueued())
        m_readyControl.SetActive(false);
    return true;
}
