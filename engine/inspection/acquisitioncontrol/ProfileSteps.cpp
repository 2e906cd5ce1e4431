// The acquisition loop's calls into the Z profile and laser height: the
// profile a scan follows, the rectification's figures, the nominal laser
// row before each point, and the heights measured on a profile frame.

#include "engine/inspection/acquisitioncontrol/AcquisitionControl.h"

#include "engine/acquisition/Channel.h"
#include "engine/acquisition/UnitLog.h"
#include "engine/acquisition/framestore/BaseFS.h"
#include "engine/acquisition/methods/Sensor.h"
#include "engine/acquisition/plan/AcquisitionPlan.h"
#include "engine/acquisition/profile/LaserHeight.h"
#include "engine/acquisition/profile/LaserNominalRow.h"
#include "engine/acquisition/profile/ProfilePreparation.h"
#include "engine/acquisition/rectify/RawProcess.h"
#include "engine/acquisition/stage/StageControl.h"
#include "engine/board/BoardElements.h"
#include "engine/frame/config/ConfigSection.h"
#include "engine/frame/config/InspUnitConfigFile.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/inspection/ResultOverlay.h"
#include "engine/inspection/acquisitioncontrol/AcquisitionUnit.h"
#include "engine/inspection/links/InspectorLinks.h"
#include "engine/lighting/control/LightingControl.h"
#include "engine/paste/calibration/CCalPaste.h"
#include "engine/paste/calibration/Scales.h"
#include "platform/paths/Paths.h"

#include <atomic>
#include <cmath>

namespace
{

constexpr char kStem[] = "AcquisitionControl";

// The exchange returns the flag's previous value, so the first call logs and later calls with the
// same flag stay silent, even when two threads arrive together. The caller owns the flag, so a
// different message needs a flag of its own.
void NotAvailable(std::atomic<bool>& logged, const char* what)
{
    if (!logged.exchange(true))
        UnitLogError(kStem, std::string(what) + " not available");
}

} // namespace

// Asks PrepareScanProfile for the profile of this scan, writes its points to a file if the plan
// wants that, then gives it to the stage and moves Z to the height for the point's first position.
// False means that the run has already been ended here.
bool AcquisitionControl::PrepareProfile(AcquisitionPlan& plan, AcquisitionPoint& point, int index,
                                        int firstScanIndex, bool retrying)
{
    ScanProfileRequest request;
    request.index = index;
    request.omitting = plan.ScanSamplingActive && !m_omitAtEnd;
    request.firstScanIndex = firstScanIndex;
    request.retrying = retrying;
    const ScanProfilePreparation prepared = PrepareScanProfile(plan, request);
    // A Ready outcome with a null profile is handled as a failure too, because the code below
    // dereferences the profile.
    if (prepared.outcome != ScanProfilePreparation::Ready || !prepared.profile)
    {
        if (m_unit)
            m_unit->Abort(true, false);
        // Cleared with or without a unit to abort: loops that test m_running, such as the one in
        // WaitForLasers, end on it.
        m_running = false;
        return false;
    }
    if (plan.SaveProfilePoints)
    {
        int panel = 1;
        try
        {
            // Without a unit or a current panel the text is "1". Text that the strict conversion
            // rejects by throwing leaves panel at its initial 1, so the points file is still
            // written.
            panel = StringToIntStrict(m_unit ? m_unit->CurrentPanel().value_or("1") : "1");
        }
        catch (const std::exception&)
        {
        }
        WriteProfilePointsFile(*prepared.profile, "rep\\pro\\zqx",
                               report_number_link().ReportFileNumber().value_or(0), panel, index);
    }
    if (m_stage)
    {
        m_stage->SetProfile(prepared.profile);
        std::int32_t x0 = 0;
        std::int32_t y0 = 0;
        point.GetPosition(0, x0, y0);
        // The height is the profile's value at the Y of position 0. The cast drops the fraction,
        // so 1250.8 becomes 1250.
        m_stage->MoveZ(static_cast<int>(prepared.profile->Evaluate(y0)), true);
    }
    return true;
}

// Gathers scale figures, calibration and the sensor window into one settings object for
// m_rawProcess. A missing calibration, store or configuration is tolerated: the fields it would
// have filled keep their defaults, and windowRows stays 0 without a store.
void AcquisitionControl::PrepareRectification()
{
    CGlobalInfo* info = theGlobalInfo.load();
    CBaseFS* store = info ? info->GetFrameStore() : nullptr;
    RectifierSettings settings;
    if (const CCalPaste* calibration = TheCalPaste())
    {
        settings.greyToHeight = calibration->GetGreyToHeight();
        // The grey levels per sensor row of laser displacement are the
        // calibrated sub-pixel factor.
        settings.greysPerPixel = calibration->GetCalibratedSubPixelFactor();
    }
    // Microns per pixel row over microns per scan line: 20 against 10 gives a ratio of 2.
    settings.lineRatio = pixels_to_microns_y(1) / scan_lines_to_microns(1);
    settings.micronsPerPixelX = pixels_to_microns_x(1);
    if (ConfigSectionPtr config = info ? info->GetConfigPointer() : nullptr)
        if (ConfigSectionPtr inspection = config->GetSection("/Config/InspectionUnit/Inspection"))
            settings.transformX = inspection->GetBoolValue("TransformX", false);
    if (settings.transformX)
        settings.xTransformFile =
            kyv::paths::ToNative(MakeRootedPath("data\\XTransformArray.txt")).string();
    int windowRows = 0;
    if (store)
    {
        store->GetWOI(settings.windowStart, windowRows);
        settings.columnCount = store->GetWidth();
    }
    m_rawProcess->PrepareScan(windowRows, settings);
}

// Recomputes the row where the laser is expected and publishes it in theLaserNominalY, which
// MeasureProfilePoint loads as its nominal row. It has to run before the measurement that relies
// on it.
void AcquisitionControl::UpdateLaserNominalRow()
{
    // The laser window's last row is the calibration's "w" record; its grey
    // levels per sensor row are the calibrated sub-pixel factor.
    const CCalPaste* calibration = TheCalPaste();
    // Empty in two cases: there is no calibration, or NominalLaserRow gives no row for its
    // figures. Both end in the same log line.
    const std::optional<double> row =
        calibration
            ? NominalLaserRow(calibration->GetWoiEndY(), calibration->GetLaserBottomOffset(),
                              calibration->GetGreyToHeight(),
                              calibration->GetCalibratedSubPixelFactor())
            : std::nullopt;
    if (row)
    {
        theLaserNominalY = *row;
        return;
    }
    // Without a usable calibration the row the camera source set stays.
    static std::atomic<bool> logged{false};
    // The static flag lasts for the whole process, so a lasting lack of calibration is logged once
    // and not at every point.
    NotAvailable(logged, "3-D calibration for the nominal laser row");
}

// Measures the laser height at one point, once per channel that has a sensor, and passes each
// height to RecordProfileHeight together with m_measuredProfilePoints. That list outlives the
// call; the point marked LastProfilePoint hands it to the computed profile.
void AcquisitionControl::MeasureProfilePoint(AcquisitionPoint& point)
{
    if (IsNonDefaultRegistryRoot() || !point.GetComputedProfile())
        return;
    CGlobalInfo* info = theGlobalInfo.load();
    CBaseFS* store = info ? info->GetFrameStore() : nullptr;
    const CCalPaste* calibration = TheCalPaste();
    LaserHeightSettings settings;
    settings.yPixelMicrons = pixels_to_microns_y(100) * 0.01;
    settings.nominalRow = theLaserNominalY.load();
    settings.nominalLineMeanModeDiff = point.NominalLineMeanModeDiff;
    if (calibration)
        settings.laserAngle = calibration->GetLaserAngle();
    const AcquisitionMethod* method = point.GetAcquisitionMethod();
    // A point without an acquisition method yields an empty list, so the loop is skipped but the
    // steps after it still run.
    for (Channel* channel : method ? method->GetChannels() : std::vector<Channel*>{})
    {
        if (!channel || !channel->GetSensor())
            continue;
        UnitLogInfo(kStem, "About to acquire from Channel=" + channel->GetName());
        if (LightingScenario* scenario = channel->GetLightingScenario())
            scenario->Switch(true);
        Sensor& sensor = *channel->GetSensor();
        sensor.ApplyMode(true);
        SetCurrentChannel(channel);
        if (store)
        {
            // The 2-D integration time is replaced by the 3-D one for these frames and put back by
            // RestoreIntegrationTime2D after the measurement. An exit added in between would have
            // to restore it as well.
            store->SetIntegrationTime2D(store->GetIntegrationTime3D());
            store->ApplyIntegrationTime();
        }
        auto snap = [&] { return sensor.StartAcquire(channel, &point, 0); };
        auto frame = [&]
        {
            ProfileFrame image;
            // The current buffer is looked up at each call, so the frame describes the buffer in
            // use at that moment and not the one from when the lambda was made. Without a store
            // the frame stays default-constructed.
            if (store)
                image = {store->GetBuffer(store->GetCurrentBuffer()), store->GetWidth(),
                         store->GetHeight()};
            return image;
        };
        const LaserRowMeasurement row = MeasureLaserRow(snap, frame, settings);
        if (m_saveProfileImages)
            SaveProfileFrame(frame(), MakeRootedPath("img\\"),
                             report_number_link().ReportFileNumber().value_or(0), point);
        if (ResultOverlay* overlay = theResultOverlay.load())
        {
            overlay->DrawPointMarker(&point, !row.measured);
            overlay->Refresh();
        }
        int windowStart = 0;
        int windowHeight = 0;
        if (store)
        {
            store->RestoreIntegrationTime2D();
            store->GetWOI(windowStart, windowHeight);
        }
        // The second argument is the window's last row, counted inclusively: a window that starts
        // at row 100 and has 200 rows ends at 299.
        const double z = LaserHeightAtRow(row.row, windowStart + windowHeight - 1, settings,
                                          point.LaserBottomOffset);
        RecordProfileHeight(point, z, m_measuredProfilePoints);
    }
    SetCurrentChannel(nullptr);
    if (point.LastProfilePoint)
        point.GetComputedProfile()->SetPoints(m_measuredProfilePoints);
}
