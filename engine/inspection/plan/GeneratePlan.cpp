// The product plan: checks, the per-board settings, the board's extent, the
// planning pass with its last-scan adjustment and the one re-plan, the
// reports and the finishing steps.

#include "engine/inspection/plan/QM72InspPlanGenerator.h"

#include "engine/acquisition/Channel.h"
#include "engine/acquisition/UnitLog.h"
#include "engine/acquisition/camera/PerfTimer.h"
#include "engine/acquisition/methods/Sensor.h"
#include "engine/acquisition/plan/AcquisitionPlan.h"
#include "engine/board/BoardInfo.h"
#include "engine/frame/config/InspUnitConfigFile.h"
#include "engine/frame/control/Control.h"
#include "engine/frame/control/TransmitQueue.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/inspection/plan/PlanGeneratorInternals.h"
#include "engine/paste/calibration/PasteScales.h"
#include "platform/paths/Paths.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unordered_set>

namespace
{

constexpr const char* kStem = kPlanGeneratorStem;

std::string OversizeText(int count)
{
    if (count == 1)
        return std::to_string(count) + " deposit is too large to allocate to any one scan, so\n" +
               "it has been eliminated from the inspection plan!";
    return std::to_string(count) + " deposits are too large to allocate to scans, so\n" +
           "they have been eliminated from the inspection plan!";
}

} // namespace

// The current panel's number as text ("07" gives "7"); the name itself when
// it is no number.
std::string CurrentPanelNumberText(const BoardInfo& board)
{
    try
    {
        return std::to_string(StringToIntStrict(board.CurrentPanelName));
    }
    catch (...)
    {
        return board.CurrentPanelName;
    }
}

// Same strict parse as CurrentPanelNumberText, but a name that is no number gives 0, so panels
// with such names share one saved plan file.
int CurrentPanelNumber(const BoardInfo& board)
{
    try
    {
        return StringToIntStrict(board.CurrentPanelName);
    }
    catch (...)
    {
        return 0;
    }
}

std::string ExtentText(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    return "(" + std::to_string(x1) + "," + std::to_string(y1) + "), (" + std::to_string(x2) +
           ", " + std::to_string(y2) + ")";
}

// Takes the point over, so the caller's pointer is empty afterwards. The plan-wide scan settings
// are written again with each point; a plan that gets no scan does not receive them here.
void AppendScanPoint(AcquisitionPlan& plan, std::unique_ptr<AcquisitionPoint> point,
                     const PlanGeneratorSettings& s)
{
    plan.AddPoint(std::move(point));
    plan.SetScanSamplingActive(s.ScanSamplingActive);
    plan.SetSwapEveryN(s.SwapEveryN);
    plan.SetNumScansToOmit(s.NumScansToOmit);
    plan.SetAutoAdjustProfilePointsInX(s.AutoAdjustProfilePointsInX ? 1 : 0);
}

// Indexes follow the order the points have at the time of the call, which is why GeneratePlan
// orders the plan from the fiducial first. Three points get 0, 1 and 2, and just the one with
// index 2 is marked as the last.
void NumberPlanPoints(AcquisitionPlan& plan)
{
    for (int i = 0; i < plan.GetPointCount(); ++i)
    {
        plan.GetPoint(i)->SetInspectionIndex(i);
        plan.GetPoint(i)->SetLastAcquisitionPoint(i == plan.GetPointCount() - 1);
    }
}

// Picks the first channel of the named method. Null means a failure that is already logged, yet
// `method` may then still be set, so callers must test the returned channel.
const Channel* FindScanChannel(PlanAcquisitionControl& acquisitionControl,
                               const std::string& methodName, const char* stem,
                               const AcquisitionMethod*& method)
{
    method = acquisitionControl.FindMethod(methodName);
    if (method == nullptr)
    {
        UnitLogError(stem, "Could NOT find AcquisitionMethod=" + methodName);
        return nullptr;
    }
    UnitLogInfo(stem, "Using AcquisitionMethod=" + methodName);
    // Has to come before front(), which is undefined on an empty vector.
    if (method->GetChannels().empty())
    {
        UnitLogError(stem, "AcquisitionMethod=" + methodName + " has no associated channels");
        return nullptr;
    }
    const Channel* channel = method->GetChannels().front();
    if (channel == nullptr)
    {
        UnitLogError(stem, methodName + " has no associated channel");
        return nullptr;
    }
    UnitLogInfo(stem, "Using Channel=" + channel->GetName());
    return channel;
}

// 0 stands for any failure, which has been logged by then; GeneratePlan stops on it. Any other
// result is at least 1.
int CheckedSensorWidth(const Channel& channel, const Sensor* sensor, const char* stem)
{
    if (sensor == nullptr)
    {
        UnitLogError(stem, "Channel=" + channel.GetName() + " has no sensor");
        return 0;
    }
    UnitLogInfo(stem, "Using Sensor=" + sensor->GetName());
    if (sensor->Width <= 0)
    {
        UnitLogError(stem, "Invalid SensorWidth=" + std::to_string(sensor->Width));
        return 0;
    }
    UnitLogInfo(stem, "SensorWidth=" + std::to_string(sensor->Width));
    return sensor->Width;
}

int CheckedScanPixelSize(PasteScales& scales, const char* stem)
{
    // The cast drops the fraction: 12.7 microns gives 12, while 0.9 gives 0 and is rejected below.
    const int size = static_cast<int>(scales.ScanLinesToMicrons(1.0));
    if (size <= 0)
    {
        UnitLogError(stem, "Invalid ScanPixelSize=" + std::to_string(size));
        return 0;
    }
    UnitLogInfo(stem, "ScanPixelSize=" + std::to_string(size));
    return size;
}

std::string SavedPlanFileName(const BoardInfo& board)
{
    char name[64];
    std::snprintf(name, sizeof name, "c:\\temp\\spi_plan_%d.xml", CurrentPanelNumber(board));
    return name;
}

// Returns the locations to plan as a copy, but may first lengthen the current panel's own list,
// since `own` is a reference to it. With CurrentPanelOnly set, that list is used as it stands. An
// unknown current panel gives an empty list, on which GeneratePlan stops.
std::vector<Location*> QM72InspPlanGenerator::PanelList(BoardInfo& board)
{
    Panel* current = FindNamedElement(board.Panels, board.CurrentPanelName);
    if (current == nullptr)
        return {};
    std::vector<Location*>& own = current->GetElements();
    // The size test skips the merge once the list is complete: with 300 locations on the board and
    // 100 in the panel it merges, with 300 in both it does not.
    if (!board.CurrentPanelOnly && board.Locations.size() > own.size())
    {
        // The board keeps the extended list: a later call, also after the
        // current panel has changed, adds only what the list lacks.
        std::unordered_set<const Location*> present(own.begin(), own.end());
        const std::string currentNumber = CurrentPanelNumberText(board);
        for (Panel& panel : board.Panels)
        {
            if (panel.GetName() == currentNumber)
                continue;
            for (Location* location : panel.GetElements())
                if (present.insert(location).second)
                    own.push_back(location);
        }
    }
    return own;
}

// Handles a pending sampling request of the board. Sampling is switched off first, so a missing
// file, a missing section or an inactive one leaves it off; the interval is set before sampling is
// switched back on.
void QM72InspPlanGenerator::ApplyBoardSampling(BoardInfo& board, ConfigSectionPtr file)
{
    if (!board.SamplingPending)
        return;
    PlanBoardSampling& sampling = m_services.boardSampling;
    bool done = sampling.SetBoardSampling(false);
    ConfigSectionPtr group = file ? file->GetSection("InspectionSampling") : nullptr;
    if (group && group->IsValid() && group->GetBoolValue("Active", false))
    {
        // The call stands before `&& done`, so it is made even when an earlier step has failed.
        done = sampling.SetSampleEveryN(group->GetIntValue("SampleEveryN", -1)) && done;
        done = sampling.SetBoardSampling(true) && done;
    }
    if (!done)
        UnitLogInfo(kStem, "Board sampling is not available: the board's sampling is not applied");
    // Cleared even when the settings were not applied, so the same request is not tried again.
    board.SamplingPending = false;
}

// No path reports failure: a board whose profiling settings cannot be used is planned with
// profiling off. The early returns also leave SamplingPending set, so a later plan that gets past
// them can still apply the sampling.
bool QM72InspPlanGenerator::ReadPerBoardSettings(BoardInfo& board, AcquisitionPlan& plan,
                                                 Sensor* sensor, bool singleLocation)
{
    if (!m_settings.BoardProfilingActive || singleLocation)
        return true;
    if (!kyv::paths::IsSafeName(board.Name))
    {
        UnitLogError(kStem, "Board name \"" + board.Name +
                                "\" cannot name a settings file: planned without profiling");
        plan.ProfilingEnabled = false;
        return true;
    }
    m_proXmlPath = ProXmlPathFor(board.Name);
    ConfigSectionPtr file = XMLConfig::Load(m_proXmlPath);
    if (!ReadProXml(plan, file, sensor))
    {
        UnitLogError(kStem, "Could not open board profiling file " + m_proXmlPath);
        UnitLogInfo(kStem,
                    "Creating " + m_proXmlPath + " with default values and profiling disabled");
        WriteDefaultProXml(m_proXmlPath);
        plan.ProfilingEnabled = false;
    }
    // `file` may be null here, which ApplyBoardSampling takes as having no section; defaults
    // written just above are not read back.
    ApplyBoardSampling(board, file);
    return true;
}

// Sets what does not depend on where the scan lies. Its positions follow in RunPlanningPass, once
// the strip is final and its locations are assigned.
void QM72InspPlanGenerator::ConfigureScanPoint(AcquisitionPoint& point,
                                               const AcquisitionMethod* method,
                                               AcquisitionPoint::ScanSenseType sense,
                                               const AcquisitionPlan& plan)
{
    const PlanGeneratorSettings& s = m_settings;
    point.SetAcquisitionMethod(method);
    point.SetType(AcquisitionPoint::Scan);
    point.SetSpeed(s.ScanSpeed);
    point.SetScanDirection(AcquisitionPoint::ScanInY);
    point.SetScanSense(sense);
    point.SetLaserBottomOffset(s.LaserWOIBottomOffset);
    point.SetYResolution(s.ScanResolution);
    point.SetScanRunOut(s.ScanRunOut);
    point.SetPointMoveXAccel(s.PointMoveXAccel);
    point.SetPointMoveYAccel(s.PointMoveYAccel);
    point.GetComputedProfile()->SetOffsetMode(kScanModeProfile);
    point.SetProfilePointCount(FirstScanIndex(plan));
    point.SetLighting({"laser1"});
}

// Lays scan strips from the left edge of the extent to the right until the extent or the locations
// are covered, and adds one point for each strip kept. It starts by clearing the plan, so it can
// be run again; the first run may set m_replan and the extra width reductions for the second.
// False means the pass could not be made, and GeneratePlan then gives up the plan.
bool QM72InspPlanGenerator::RunPlanningPass(AcquisitionPlan& plan,
                                            const std::vector<Location*>& panelList,
                                            const std::vector<Location*>& requestedLocations,
                                            PlanAcquisitionControl& acquisitionControl,
                                            const AcquisitionMethod* method, double localScaleX,
                                            bool firstPass, bool singleLocation,
                                            const std::string& deviceType)
{
    PerfTimer timer;
    timer.Start();
    const PlanGeneratorSettings& s = m_settings;
    plan.Clear();
    // Usable pixels are then scaled to microns. With a 1024-pixel sensor, reductions of 10 on both
    // sides and 20 microns a pixel, 1004 pixels give a width of 20080. The extra reductions are 0
    // in the first pass.
    const int usable = m_sensorWidth - s.ScanWidthReductionRight - s.ScanWidthReductionLeft -
                       m_extraWidthReductionLeft - m_extraWidthReductionRight;
    m_scanWidth = static_cast<std::int32_t>(usable * localScaleX);
    if (m_scanWidth <= 0)
    {
        UnitLogError(kStem, "Invalid scan width " + std::to_string(m_scanWidth));
        return false;
    }
    const std::int32_t x1 = m_cadExtent.x1;
    const std::int32_t x2 = m_cadExtent.x2;
    // An estimate for the log, which ignores overlap: an extent of 100000 and a width of 30000
    // give 3 + 1 = 4. The loop is not bound by it.
    const int target = (x2 - x1) / m_scanWidth + 1;
    UnitLogInfo(kStem, "Scan width is " + std::to_string(m_scanWidth));
    UnitLogInfo(kStem, "Will need about " + std::to_string(target) + " Scans");

    PlanPass pass;
    // Starts one width to the left of the extent, so moving on by one width puts the first scan at
    // its edge.
    ScanStrip strip{x1 - m_scanWidth, x1, 0, 0};
    if (s.BoardProfilingActive && !singleLocation && plan.ProfilingEnabled &&
        !AddProfilePoints(acquisitionControl, plan))
    {
        plan.ProfilingEnabled = false;
        return false;
    }
    const std::optional<PlanAcquisitionControl::ScanSave> save = acquisitionControl.GetScanSave();
    m_useExtendedRoi = IsNonDefaultRegistryRoot() || (save && save->saving && save->saveType == 0);
    m_oversizeCount = 0;
    pass.Begin(panelList, m_useExtendedRoi);
    const int panelCount = static_cast<int>(panelList.size());

    while (!IsScanPastExtent(strip.right, x2))
    {
        // Oversized locations are dropped from the plan, so they are taken off the count to be
        // reached; otherwise the loop would run on to the edge of the extent.
        if (pass.coveredLocations == panelCount - m_oversizeCount)
            break;
        UnitLogInfo(kStem, "Setting up scan " + std::to_string(pass.scanIndex));
        ApplyDynamicOverlap(m_scanWidth, strip, pass);
        UnitLogInfo(kStem, "Scan in nonscan dir is " + std::to_string(strip.left) + " -> " +
                               std::to_string(strip.right));
        UnitLogInfo(kStem, "Coverage in nonscan is , " + std::to_string(strip.coverageA) + " -> " +
                               std::to_string(strip.coverageB));
        auto point = std::make_unique<AcquisitionPoint>();
        ConfigureScanPoint(*point, method, pass.sense, plan);
        UnitLogInfo(kStem, "Adding " + std::to_string(pass.carryOver.size()) +
                               " Locs left over from last scan");
        // Copied for this scan and then cleared before new locations are assigned, so that the
        // same entries are not handed to the next scan as well.
        point->Locations = pass.carryOver;
        if (m_bareBoardTraining)
            point->TrainingLocations = pass.carryOver;
        pass.carryOver.clear();

        if (IsScanPastExtent(strip.right, x2) ||
            pass.coveredLocations == panelCount - m_oversizeCount)
        {
            // How far the last strip overshoots the extent, less 100. If right is 120000 and x2 is
            // 100000, rest is 19900.
            const std::int32_t rest = std::abs(x2 - strip.right) - 100;
            if (firstPass && s.PlanOptimisation && pass.scanIndex > 0)
            {
                // Spreads the surplus over both sides of the scans so far: with scanIndex 3 there
                // are 4 scans and 8 sides, so 19900 gives 2487 microns a side. Converting 100
                // times that keeps fractions of a pixel, and 0.009 takes back the 100 and keeps 90
                // per cent: at 20 microns a pixel, 12435 becomes 111.
                const std::int32_t q = rest / (2 * pass.scanIndex + 2);
                const int p = static_cast<int>(m_services.scales.MicronsToPixelsX(100.0 * q));
                m_extraWidthReductionLeft = static_cast<int>(p * 0.009);
                m_extraWidthReductionRight = m_extraWidthReductionLeft;
            }
            // A surplus of 20 per cent or more of the width net of overlap asks for a second pass:
            // with a width of 30000 and an overlap of 2000, 19900 of 28000 is 71 per cent. The
            // strip then stays as it is, because the next pass clears this plan.
            if (firstPass && s.PlanOptimisation &&
                rest * 100.0 / (m_scanWidth - s.StaticOverlap) >= 20.0)
            {
                m_replan = true;
            }
            else
            {
                // Otherwise an overshooting last scan is moved back to end at the extent, which
                // widens its overlap with the scan before.
                strip.left -= rest;
                strip.right = x2;
            }
        }

        AssignLocationsToScan(panelList, requestedLocations, pass, strip, *point, deviceType);
        if (point->Locations.empty() && deviceType.empty())
        {
            UnitLogInfo(kStem, "This is an empty scan will ignore it");
            // The point is dropped without counting a scan or turning the sense, so the kept scans
            // still alternate. With a device type given, an empty scan is kept.
            continue;
        }
        const int count = static_cast<int>(point->Locations.size());
        UnitLogInfo(kStem, "Scan has " + std::to_string(count) + " locs");
        UnitLogInfo(kStem, "Scan has " + std::to_string(pass.errors.size()) + " ERROR locs");
        pass.coveredLocations += count;
        // Applies when the very first scan already reaches past the extent, so there is no earlier
        // scan it has to adjoin.
        if (IsScanPastExtent(strip.right, x2) && pass.scanIndex == 0)
            CentreScanOnLocations(panelList, requestedLocations, pass, strip, point->Locations, 1);
        SetScanPositions(localScaleX, m_cadExtent.y1, m_cadExtent.y2, strip.left, *point);
        SortLocationsBySense(*point, m_bareBoardTraining);
        FitScanEndsToLocations(point.get());
        AppendScanPoint(plan, std::move(point), s);
        pass.totalLocations += count;
        ++pass.scanIndex;
        if (s.BiDirectional)
            pass.sense = pass.sense == AcquisitionPoint::Positive ? AcquisitionPoint::Negative
                                                                  : AcquisitionPoint::Positive;
    }

    plan.SetLocationCount(pass.totalLocations);
    if (m_replanCount > 0)
        UnitLogInfo(kStem, "Plan Optimisation Active");
    UnitLogInfo(kStem, "Have " + std::to_string(pass.scanIndex) + " scans (" +
                           std::to_string(target) + " was the target)");
    UnitLogInfo(kStem, "Have " + std::to_string(pass.splits) + " splits Locs");
    UnitLogInfo(kStem, "Have " + std::to_string(pass.errors.size()) + " ERROR Locs");
    UnitLogInfo(kStem, "Covered " + std::to_string(pass.coveredLocations) + " out of " +
                           std::to_string(panelCount) + " Locs");
    if (pass.coveredLocations != panelCount)
        UnitLogError(kStem, "NOT all Locs are covered!");
    char elapsed[64];
    std::snprintf(elapsed, sizeof elapsed, "%g", timer.ElapsedMs());
    UnitLogInfo(kStem, std::string("Scan Generation took ") + elapsed + "ms");
    return true;
}

// Uses the pump from the services or, failing that, the one of the global control object. If there
// is none, or it refuses the message, the text goes to the error log instead.
void QM72InspPlanGenerator::PostOversizeMessage(int count)
{
    CTransmitQueue* pump = m_services.eventPump;
    if (pump == nullptr)
        if (CGlobalInfo* info = TheGlobalInfo(); info != nullptr && info->GetControl() != nullptr)
            pump = info->GetControl()->EventPump();
    const std::string text = OversizeText(count);
    if (pump == nullptr || !pump->PostMessage(8, 1, 1, true, 3000, text, 114, ""))
        UnitLogError(kStem, "The operator could not be told: " + text);
}

// Builds the plan for the current panel, or returns null when a check or a pass fails. The caller
// owns the plan returned, which points back to `board`. Sensor width and extent must be known
// before the passes, which work out the strips from them; ordering, run-in and numbering follow
// once the points exist.
AcquisitionPlan* QM72InspPlanGenerator::GeneratePlan(
    BoardInfo* board, const std::vector<Location*>& requestedLocations,
    PlanAcquisitionControl* acquisitionControl, bool reverse, const std::string& deviceType)
{
    if (acquisitionControl == nullptr)
        return nullptr;
    if (board == nullptr)
    {
        UnitLogError(kStem, "No board to plan");
        return nullptr;
    }
    UnitLogInfo(kStem, "Generating InspectionPlan");
    const bool singleLocation = requestedLocations.size() == 1;
    auto plan = std::make_unique<AcquisitionPlan>();
    plan->Board = board;
    plan->SingleLocationPlan = singleLocation;
    // These members outlive a call, so they are reset here; otherwise a reduced width or a spent
    // re-plan from the last board would affect this one.
    m_extraWidthReductionLeft = 0;
    m_extraWidthReductionRight = 0;
    m_replan = false;
    m_replanCount = 0;
    m_boardName = board->Name;

    const AcquisitionMethod* method = nullptr;
    const Channel* channel = FindScanChannel(*acquisitionControl, m_methodName, kStem, method);
    if (channel == nullptr)
        return nullptr;
    Sensor* sensor = channel->GetSensor();

    ReadPerBoardSettings(*board, *plan, sensor, singleLocation);

    m_bareBoardTraining = m_services.referencePlanes.IsBareBoardTraining();
    // Bare-board training turns off applying the camera view to the ROI if both settings are on,
    // and nothing in this method turns it back on. Acquisition is reinitialised in either case.
    if (m_bareBoardTraining)
    {
        PlanInspectionUnit& unit = m_services.inspectionUnit;
        if (unit.GetUseCameraViewRepresentation() && unit.GetApplyCamViewToROI())
            unit.SetApplyCamViewToROI(false);
        unit.ReinitialiseAcquisition();
    }

    m_sensorWidth = CheckedSensorWidth(*channel, sensor, kStem);
    if (m_sensorWidth <= 0)
        return nullptr;
    m_scanPixelSize = CheckedScanPixelSize(m_services.scales, kStem);
    if (m_scanPixelSize <= 0)
        return nullptr;

    const std::vector<Location*> panelList = PanelList(*board);
    if (panelList.empty())
    {
        UnitLogError(kStem, "Board has no Location");
        return nullptr;
    }
    UnitLogInfo(kStem, "Board Location count is " + std::to_string(panelList.size()));

    Extent& e = m_cadExtent;
    if (!board->GetCurrentPanelRect(&e.x1, &e.y1, &e.x2, &e.y2, m_settings.CADBorderX,
                                    m_settings.CADBorderY, true))
    {
        UnitLogError(kStem, "Could not place the current panel's locations on the table");
        return nullptr;
    }
    UnitLogInfo(kStem, "CAD extent " + ExtentText(e.x1, e.y1, e.x2, e.y2));
    // Multiplied as long long: 500000 by 400000 is 200000000000, far beyond a 32-bit int.
    UnitLogInfo(kStem, "CAD extent Area=" +
                           std::to_string(static_cast<long long>(e.x2 - e.x1) * (e.y2 - e.y1)));
    UnitLogInfo(kStem, "Real extent " + ExtentText(e.x1, e.y1, e.x2, e.y2));
    plan->ExtentX1 = e.x1;
    plan->ExtentY1 = e.y1;
    plan->ExtentX2 = e.x2;
    plan->ExtentY2 = e.y2;

    const double localScaleX = m_services.scales.PixelsToMicronsX(100.0) * 0.01;
    // Changes the stored setting, so optimisation also stays off for later plans of this generator
    // unless it is set again.
    if (!m_services.inspectionUnit.GetUseCameraViewRepresentation())
        m_settings.PlanOptimisation = false;

    bool firstPass = true;
    // Runs at most twice. m_replan is still true after the second pass, so m_replanCount is what
    // ends the loop.
    for (;;)
    {
        if (!RunPlanningPass(*plan, panelList, requestedLocations, *acquisitionControl, method,
                             localScaleX, firstPass, singleLocation, deviceType))
            return nullptr;
        if (!(m_settings.PlanOptimisation && m_replan && m_replanCount == 0))
            break;
        ++m_replanCount;
        firstPass = false;
    }

    // RunPlanningPass resets the count each time, so the operator is told once, about the pass
    // that was kept.
    if (m_oversizeCount > 0)
        PostOversizeMessage(m_oversizeCount);
    if (plan->GetPointCount() > 1)
        OrderPlanFromFiducial(*board, *plan);
    if (!deviceType.empty() || m_settings.CommonScanY)
        EqualiseScanY(*plan, true);
    ApplyScanRunIn(*plan, m_settings.ScanRunIn);
    NumberPlanPoints(*plan);
    if (reverse)
        plan->ReverseScans(0);
    // Reached just on success: a failed attempt has returned earlier and leaves the flag as it
    // was.
    if (Panel* current = FindNamedElement(board->Panels, CurrentPanelNumberText(*board)))
        current->SetPlanOutOfDate(false);
    if (m_settings.SaveAcquisitionPlan)
    {
        WritePlanFile(SavedPlanFileName(*board), plan.get());
    }
    return plan.release();
}
