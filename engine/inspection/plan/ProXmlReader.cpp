// The product generator's reader of the per-board settings file: fills the
// generator and the plan, hands values on to the frame store, the image
// source, the inspection unit and the 3-D calibration, and adds the groups
// the file lacks.

#include "engine/inspection/plan/QM72InspPlanGenerator.h"

#include "engine/acquisition/ImageSource.h"
#include "engine/acquisition/UnitLog.h"
#include "engine/acquisition/framestore/BaseFS.h"
#include "engine/acquisition/methods/Sensor.h"
#include "engine/acquisition/plan/AcquisitionPlan.h"
#include "engine/acquisition/profile/LaserNominalRow.h"
#include "engine/frame/config/InspUnitConfigFile.h"
#include "engine/frame/legacy/config/DataFileNames.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/inspection/plan/PlanGeneratorInternals.h"
#include "engine/inspection/plan/ProXmlFile.h"
#include "engine/paste/calibration/PasteScales.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr const char* kStem = kPlanGeneratorStem;
constexpr int kA402kCameraType = 2;

bool ValidSection(const ConfigSectionPtr& section)
{
    return section && section->IsValid();
}

std::string Flag(bool value)
{
    return value ? "true" : "false";
}

// Used only to fill in the file. The run that finds the group missing does not pass these values
// to the image source.
ProXmlValues CameraAlgDefaults()
{
    return {{"IntegrationTime2D", "13000"}, {"IntegrationTime3D", "30"},
            {"AlgThresholdUpper", "120"},   {"AlgThresholdDark", "2"},
            {"MaxCountXB", "20"},           {"MinCountXB", "2"},
            {"MaxCountXHigh", "12"},        {"MinCountXHigh", "2"},
            {"MinNonZeroResults", "5"},     {"MaxPixelTransitions", "12"},
            {"IgnoreRestOfColumn", "1"},    {"CentreThresholdCorrection", "0"}};
}

} // namespace

int ReadLaserBottomOffset(const ConfigSectionPtr& section, PlanHeightCalibration& calibration,
                          int current)
{
    const std::optional<PlanHeightCalibration::Laser> laser = calibration.GetLaser();
    int offset = 0;
    // The file's value is not read at all when the calibration's offset is fixed. Otherwise the
    // default is the calibration's offset, or `current` when no calibration answers. The check
    // below covers all of these sources: -1 becomes 250, while 0 stays 0.
    if (laser && laser->bottomOffsetFixed)
        offset = laser->bottomOffset;
    else
        offset =
            section->GetIntValue("LaserWOIBottomOffset", laser ? laser->bottomOffset : current);
    return offset < 0 ? 250 : offset;
}

void ReadProfileAndSpeedValues(const ConfigSectionPtr& section, PlanGeneratorSettings& s,
                               AcquisitionPlan& plan)
{
    s.SaveProfilePoints = section->GetBoolValue("SaveProfilePoints", false);
    s.SaveProfileImages = section->GetBoolValue("SaveProfileImages", false);
    s.ProfileGuardDistance = section->GetIntValue("ProfileGuardDistance", 0);
    s.ProfileGuardBias = section->GetIntValue("ProfileGuardBias", 10);
    // A bias of 0 in the file counts as not set and becomes 10, the same as a missing value.
    // Negative values pass through. This has to come before the copy into the plan, so that
    // settings and plan agree.
    if (s.ProfileGuardBias == 0)
        s.ProfileGuardBias = 10;
    plan.SaveProfilePoints = s.SaveProfilePoints;
    plan.SaveProfileImages = s.SaveProfileImages;
    plan.ProfileGuardDistance = s.ProfileGuardDistance;
    plan.ProfileGuardBias = s.ProfileGuardBias;

    s.NominalLineMeanModeDiff = section->GetIntValue("NominalLineMeanModeDiff", 300);
    s.SaveAcquisitionPlan = section->GetBoolValue("SaveAcquisitionPlan", false);
    s.StaticOverlap = section->GetIntValue("StaticOverlap", 500);
    if (s.StaticOverlap <= 0)
        s.StaticOverlap = 500;
    // Replaces the machine's ScanSpeed even when the file has no such value; it is then 100000.
    s.ScanSpeed = section->GetIntValue("ScanSpeed", 100000);
}

void RaiseRunInOut(PlanGeneratorSettings& s)
{
    // Needs the final ScanResolution, so it must run after that value has been read and limited.
    // At a resolution of 20, a run-in of 20 or less becomes 40, while 21 is kept.
    if (s.ScanRunIn <= s.ScanResolution)
        s.ScanRunIn = 2 * s.ScanResolution;
    if (s.ScanRunOut <= s.ScanResolution)
        s.ScanRunOut = 2 * s.ScanResolution;
}

void ReadScanSampling(const ConfigSectionPtr& section, PlanGeneratorSettings& s)
{
    ConfigSectionPtr sampling = section->GetSection("ScanSampling");
    // A missing group switches sampling off, so the state of the previous board does not carry
    // over. The other three values are then not touched and keep what they held before.
    s.ScanSamplingActive = ValidSection(sampling) && sampling->GetBoolValue("Active", false);
    if (s.ScanSamplingActive)
    {
        s.SwapEveryN = sampling->GetIntValue("SwapEveryN", 1);
        s.NumScansToOmit = sampling->GetIntValue("NumScansToOmit", 1);
        s.AutoAdjustProfilePointsInX = sampling->GetBoolValue("AutoAdjustProfilePointsInX", true);
    }
}

int QM72InspPlanGenerator::LaserHeightRange()
{
    // The height span that the laser window covers: rows times microns per row times the tangent
    // of the laser angle, cut to whole microns. With 64 rows, 20 microns per row and a tangent of
    // 0.5, it is about 640. Without a calibration it is 0.
    const std::optional<PlanHeightCalibration::Laser> laser =
        m_services.heightCalibration.GetLaser();
    if (!laser)
        return 0;
    // Converts 100 pixels and scales back to get the microns for one.
    const double micronsPerPixelY = m_services.scales.PixelsToMicronsY(100.0) * 0.01;
    return static_cast<int>(laser->windowHeight * micronsPerPixelY * std::tan(laser->angle));
}

void QM72InspPlanGenerator::ReadZAxisProfiling(ConfigSectionPtr section, bool& addGroup)
{
    const int range = LaserHeightRange();
    const ProXmlValues defaults = {{"ZProfileRange", std::to_string(range)},
                                   {"ZProfileWeight", "100"},
                                   {"UsePlanDirection", "true"}};
    ConfigSectionPtr group = section->GetSection("ZAxisProfiling");
    PlanGeneratorSettings& s = m_settings;
    if (ValidSection(group))
    {
        // Fills gaps in the file only. The reads below use the same defaults as those written, so
        // the settings come out the same whether or not the section sees the rewritten file, and
        // also when the write fails.
        CompleteProXmlGroup(m_proXmlPath, "ZAxisProfiling", defaults);
        s.ZProfileRange = group->GetIntValue("ZProfileRange", range);
        s.ZProfileWeight = group->GetIntValue("ZProfileWeight", 100);
        s.UsePlanDirection = group->GetBoolValue("UsePlanDirection", true);
    }
    else
    {
        s.ZProfileRange = range;
        s.ZProfileWeight = 100;
        s.UsePlanDirection = true;
        // The group is only marked as missing here; ReadProXml appends it once all the values have
        // been read.
        addGroup = true;
    }
    if (CBaseFS* frameStore = m_services.frameStore)
    {
        frameStore->SetZProfileRange(s.ZProfileRange);
        frameStore->SetZProfileWeighting(s.ZProfileWeight);
        frameStore->SetUsePlanDirection(s.UsePlanDirection ? 1 : 0);
    }
}

void QM72InspPlanGenerator::ReadCameraView(ConfigSectionPtr section, bool& addGroup)
{
    bool useGlobal = true;
    bool useCameraView = false;
    bool applyToRoi = false;
    // A mode fixed by the calibration outranks both the file and the global flags: 0 turns both
    // flags off, 1 turns on the camera view only, 2 turns on both. The file's group is not looked
    // at then, so it is not added when missing either.
    if (const std::optional<int> fixed = m_services.heightCalibration.FixedCameraViewMode())
    {
        useGlobal = false;
        useCameraView = *fixed == 1 || *fixed == 2;
        applyToRoi = *fixed == 2;
    }
    else if (ConfigSectionPtr group = section->GetSection("ImageRectification");
             ValidSection(group))
    {
        useGlobal = group->GetBoolValue("UseGlobalCamViewParameter", true);
        useCameraView = group->GetBoolValue("UseCameraViewRepresentation", false);
        applyToRoi = group->GetBoolValue("ApplyCamViewToROI", false);
    }
    else
    {
        // useGlobal is still true here, so a board without the group follows the unit's global
        // flags in this run.
        addGroup = true;
    }
    PlanInspectionUnit& unit = m_services.inspectionUnit;
    const bool cameraView = useGlobal ? unit.GetGlobalUseCameraViewRepresentation() : useCameraView;
    const bool roi = useGlobal ? unit.GetGlobalApplyCamViewToROI() : applyToRoi;
    // Must be worked out before the two setters below, which overwrite the values it compares
    // against. The acquisition is re-initialised only on a real change, and after both flags are
    // in place.
    const bool changed =
        cameraView != unit.GetUseCameraViewRepresentation() || roi != unit.GetApplyCamViewToROI();
    unit.SetUseCameraViewRepresentation(cameraView);
    unit.SetApplyCamViewToROI(roi);
    if (changed)
        unit.ReinitialiseAcquisition();
}

// Picks the calibration file from the unit's camera-view flags, so ReadCameraView must have set
// them for this board first. When a load fails, the calibration in use stays and only a log line
// tells of it.
void QM72InspPlanGenerator::LoadHeightCalibrationForView(const std::string& boardName)
{
    PlanInspectionUnit& unit = m_services.inspectionUnit;
    PlanHeightCalibration& calibration = m_services.heightCalibration;
    int mode = 0;
    std::string base = "Paste_3D_Calibration_Data";
    if (unit.GetUseCameraViewRepresentation())
    {
        mode = unit.GetApplyCamViewToROI() ? 2 : 1;
        base += mode == 2 ? "_ROI" : "_Scan";
    }
    if (!IsNonDefaultRegistryRoot())
    {
        // An empty mode never equals a number, so the file is also loaded when no mode is known
        // yet.
        if (calibration.GetMode() == mode)
            return;
        const std::string file = base + ".txt";
        // The mode is recorded only after a successful load. Setting it after a failed one would
        // make the check above skip the file for the next board, although it was never loaded.
        if (calibration.Load(file))
            calibration.SetMode(mode);
        else
            UnitLogInfo(kStem, "Height calibration " + file +
                                   " not loaded: the current calibration is kept");
        return;
    }
    const int scaleIndex = get_scale_index();
    // Under a non-default registry root each board has its own calibration file, and it is loaded
    // on every call without comparing modes. Scale index 0 uses the plain base name even with the
    // camera view on; other indexes keep the "_Scan" or "_ROI" ending.
    const std::string file =
        BoardHeightCalibrationFileName(scaleIndex == 0 ? "Paste_3D_Calibration_Data" : base,
                                       boardName, scaleIndex, get_scale_name());
    if (!calibration.Load(file))
        UnitLogInfo(kStem,
                    "Height calibration " + file + " not loaded: the current calibration is kept");
}

void QM72InspPlanGenerator::SetLaserNominalRow()
{
    if (m_services.inspectionUnit.GetUseCameraViewRepresentation())
    {
        // The camera source sets the camera view's own row when the unit
        // re-initialises its acquisition.
        return;
    }
    // Turns the bottom offset from microns into grey levels and then into rows, and takes it off
    // the window's position. With position 300, offset 200, 1 micron per grey level and 4 grey
    // levels per row, the offset is 50 rows and the result is 250. Without a calibration the
    // stored row is left as it was.
    if (const std::optional<PlanHeightCalibration::Laser> laser =
            m_services.heightCalibration.GetLaser())
        theLaserNominalY.store(laser->windowPosition - (laser->bottomOffset / laser->greyToHeight) /
                                                           laser->greyLevelsPerRow);
}

// Applies one board's settings in an order that matters, since later steps use what earlier ones
// set: the resolution comes before the run-in and run-out, the camera-view flags before the
// calibration, and the calibration before the laser row. `section` should come from the file at
// m_proXmlPath, because missing groups are added there. An invalid section returns false before
// anything is changed.
bool QM72InspPlanGenerator::ReadProXml(AcquisitionPlan& plan, ConfigSectionPtr section,
                                       Sensor* sensor)
{
    if (!ValidSection(section))
        return false;
    PlanGeneratorSettings& s = m_settings;
    plan.ProfilingEnabled = section->GetBoolValue("Active", false);
    // Under a non-default registry root, a board without profiling gets 0 points whatever the file
    // says. In the other cases the file's value counts.
    if (IsNonDefaultRegistryRoot() && !plan.ProfilingEnabled)
        s.Points = 0;
    else
        s.Points = section->GetIntValue("Points", 3);
    // The minimum applies only while profiling: Points=1 becomes 2 with Active on, and stays 1
    // with it off.
    if (plan.ProfilingEnabled && s.Points < 2)
    {
        UnitLogInfo(kStem, "Points=" + std::to_string(s.Points) +
                               " is too few for profiling: 2 profile points are used");
        s.Points = 2;
    }

    bool addZAxisProfiling = false;
    ReadZAxisProfiling(section, addZAxisProfiling);

    s.LaserWOIBottomOffset =
        ReadLaserBottomOffset(section, m_services.heightCalibration, s.LaserWOIBottomOffset);

    s.AnchorYStartOffset = section->GetIntValue("AnchorYStartOffset", 0);
    s.AnchorXStartOffset = section->GetIntValue("AnchorXStartOffset", 0);
    // Profiling wins over the file: with VaribleScanY true and Active true, the scans still share
    // one Y range.
    s.CommonScanY = !section->GetBoolValue("VaribleScanY", false) || plan.ProfilingEnabled;
    m_services.inspectionUnit.SetAnchorYStartOffset(s.AnchorYStartOffset);

    ReadProfileAndSpeedValues(section, s, plan);
    // Limited to 1 to 100 microns, so 0 becomes 1 and 250 becomes 100. The scales and the run-in
    // check below both take the limited value.
    s.ScanResolution = std::clamp(section->GetIntValue("ScanResolution", 20), 1, 100);
    m_services.scales.SetScanResolution(s.ScanResolution);
    RaiseRunInOut(s);

    ReadXyTableAccelerations(s.PointMoveXAccel, s.PointMoveYAccel);
    // Replaces the XY-table values only when the group is there and active. The file holds tenths:
    // 30 means 3.0.
    if (ConfigSectionPtr motion = section->GetSection("Motion");
        ValidSection(motion) && motion->GetBoolValue("Active", false))
    {
        s.PointMoveXAccel = static_cast<double>(motion->GetIntValue("PointMoveXAccel", 30)) * 0.1;
        s.PointMoveYAccel = static_cast<double>(motion->GetIntValue("PointMoveYAccel", 20)) * 0.1;
    }

    bool addImageRectification = false;
    ReadCameraView(section, addImageRectification);
    // A calibration that fixes the view mode is kept; no other file is loaded over it.
    if (!m_services.heightCalibration.FixedCameraViewMode())
        LoadHeightCalibrationForView(m_boardName);
    SetLaserNominalRow();

    bool addCameraAlg = false;
    if (ConfigSectionPtr cameraAlg = section->GetSection("CameraAlg"); ValidSection(cameraAlg))
    {
        // Without a sensor or an image source the group is passed over; nothing is stored for
        // later.
        if (sensor != nullptr && sensor->GetImageSource() != nullptr)
            sensor->GetImageSource()->SetCameraAlgorithm(cameraAlg);
    }
    else if (m_services.frameStore != nullptr &&
             m_services.frameStore->GetCameraType() == kA402kCameraType)
    {
        // The group is added only for this camera type. With another type, or without a frame
        // store, the file is left without it.
        addCameraAlg = true;
    }

    ReadScanSampling(section, s);

    bool addSpeedCalcOptions = false;
    if (ConfigSectionPtr speed = section->GetSection("SpeedCalcOptions"); ValidSection(speed))
    {
        m_services.inspectionUnit.SetAlterWOIForSpeed(
            speed->GetBoolValue("AlterWOIForSpeed", false));
        m_services.inspectionUnit.SetAlterResForSpeed(
            speed->GetBoolValue("AlterResForSpeed", false));
    }
    else
    {
        // Both options are switched off explicitly, so that a board without the group does not
        // inherit them from the one before.
        m_services.inspectionUnit.SetAlterWOIForSpeed(false);
        m_services.inspectionUnit.SetAlterResForSpeed(false);
        addSpeedCalcOptions = true;
    }

    // The missing groups are written last, after the settings have been applied. The results are
    // not checked: a read-only file, for example, still gives a working setup and a return of
    // true, and the groups are tried again at the next read.
    if (addSpeedCalcOptions)
        AddProXmlGroup(m_proXmlPath, "SpeedCalcOptions",
                       {{"AlterWOIForSpeed", "false"}, {"AlterResForSpeed", "false"}});
    if (addImageRectification)
        AddProXmlGroup(m_proXmlPath, "ImageRectification",
                       {{"UseGlobalCamViewParameter", Flag(false)},
                        {"UseCameraViewRepresentation", Flag(true)},
                        {"ApplyCamViewToROI", Flag(true)}});
    if (addCameraAlg)
        AddProXmlGroup(m_proXmlPath, "CameraAlg", CameraAlgDefaults());
    // The range is worked out afresh here. The calibration may have been loaded since
    // ReadZAxisProfiling ran, so the number written can differ from the ZProfileRange used in this
    // run.
    if (addZAxisProfiling)
        AddProXmlGroup(m_proXmlPath, "ZAxisProfiling",
                       {{"ZProfileRange", std::to_string(LaserHeightRange())},
                        {"ZProfileWeight", "100"},
                        {"UsePlanDirection", "true"}});
    return true;
}

bool QM72InspPlanGenerator::WriteDefaultProXml(const std::string& path)
{
    return WriteDefaultProXmlFile(path);
}

std::string QM72InspPlanGenerator::ProXmlPathFor(const std::string& boardName)
{
    // Under the default root all boards share the "cad" folder. Otherwise the file lies with the
    // recorded scans, in a folder for board and scale: board "B" at scale index 1 named "S" gives
    // "<folder>\B\B#1@S\B.pro.xml". Unlike in the calibration file's name, index 0 is written out
    // here.
    if (!IsNonDefaultRegistryRoot())
        return MakeRootedPath("cad\\") + boardName + ".pro.xml";
    return std::string(theDataFileNames.recordedScansFolder) + "\\" + boardName + "\\" + boardName +
           "#" + std::to_string(get_scale_index()) + "@" + get_scale_name() + "\\" + boardName +
           ".pro.xml";
}
