// The panel logs and replay files of saved scans. On the machine, while a
// board's scans are saved (save type 0), each panel run appends the laser
// row and the reference plane before it and the camera window and plan
// settings after it to the panel log, copies the files that shaped the
// inspection beside the scans and saves the plan. An off-line station reads
// the log back before it plans the panel, compares its plan with the saved
// one and selects the recorded reference plane.
//
// The log is the fiducial-model log of the older code (PanelLogName.h): the
// same folder texts (fid_model_exports) and the same checked names, so both
// writers and both readers meet in one file. The off-line station reads the
// saved plan from the run folder of that log.

#include "engine/inspection/unit/InspectionUnit.h"

#include "engine/acquisition/Channel.h"
#include "engine/acquisition/UnitLog.h"
#include "engine/acquisition/framestore/BaseFS.h"
#include "engine/acquisition/plan/AcquisitionPoint.h"
#include "engine/acquisition/profile/LaserNominalRow.h"
#include "engine/board/BoardInfo.h"
#include "engine/board/legacy/geometry/FiducialModel.h"
#include "engine/board/legacy/geometry/PanelLogName.h"
#include "engine/board/legacy/geometry/RunQueries.h"
#include "engine/frame/legacy/config/DataFileNames.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/inspection/acquisitioncontrol/AcquisitionControlBase.h"
#include "engine/inspection/plan/QM72InspPlanGenerator.h"
#include "engine/inspection/unit/reports/PanelLogFile.h"
#include "engine/paste/calibration/CCalPaste.h"
#include "platform/paths/Files.h"
#include "platform/paths/Paths.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace
{

constexpr const char* kPanelLogStem = "InspectionUnit";

// The height calibrations copied beside the scans, in their order.
constexpr std::array<const char*, 3> kCalibrationNames = {
    "Paste_3D_Calibration_Data", "Paste_3D_Calibration_Data_Scan", "Paste_3D_Calibration_Data_ROI"};

std::string FolderText(const char* text, int size)
{
    return std::string(text, strnlen(text, static_cast<std::size_t>(size)));
}

// Root of the scan folders written on the machine.
std::string ScanRoot()
{
    const FidModelExports& e = fid_model_exports();
    return FolderText(e.scan_folder, e.scan_folder_size);
}

// Root of the panel logs an off-line station reads back.
std::string ReplayRoot()
{
    const FidModelExports& e = fid_model_exports();
    return FolderText(e.replay_folder, e.replay_folder_size);
}

// The current panel's log name, or nothing (logged) when the board or the
// scale name cannot be part of a path.
std::optional<PanelLogName> CurrentPanelLogName(const BoardInfo& board, const char* operation)
{
    // The local-fiducial part follows the older code's count, so that its
    // fiducial-model lines and these key lines name one file.
    PanelLogName name{board.Name, get_scale_index(), get_scale_name(),
                      std::atoi(board.CurrentPanelName.c_str()), local_fiducial_count() > 0};
    if (const std::optional<std::string> problem = panel_log_name_problem(name))
    {
        UnitLogError(kPanelLogStem, std::string(operation) + ": " + *problem);
        return std::nullopt;
    }
    return name;
}

// The scan folder F of the name.
std::string ScanFolder(const PanelLogName& name)
{
    return panel_log_board_folder(ScanRoot(), name) + "\\" + panel_log_run_folder(name);
}

// Whether the saved plan's name carries the panel. A board inspected one
// panel at a time has a plan per panel, which one shared file would lose to
// the last panel's: it is named by panel as a board with local fiducials.
bool PlanFilePerPanel(const BoardInfo& board, const PanelLogName& name)
{
    return name.localFiducials || board.InspectionPanelRuns() > 1;
}

// The folder of a path ("a\b\c.log" -> "a\b").
std::string FolderOf(const std::string& path)
{
    const std::size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

void CopyReplacing(const std::string& source, const std::string& target)
{
    std::error_code error;
    if (!kyv::files::CopyFileAtomic(kyv::paths::ToNative(source), kyv::paths::ToNative(target),
                                    error))
        UnitLogInfo(kPanelLogStem, "Could not copy " + source + " to " + target);
}

bool IsSaved3DScan(const AcquisitionPoint& point)
{
    const AcquisitionMethod* method = point.GetAcquisitionMethod();
    return point.Type == AcquisitionPoint::Scan &&
           point.ScanDirection == AcquisitionPoint::ScanInY && method != nullptr &&
           method->GetName() == "3DPaste";
}

} // namespace

void InspectionUnit::SavePlanFile(AcquisitionPlan* plan, int saveType, int, int panel)
{
    if (!board_ || !planGenerator_ || !acquisitionControl_)
        return;
    int ignoredType = 0;
    int count = 0;
    const bool savingScans =
        acquisitionControl_->GetScanSave(ignoredType, count) && count > 0 && saveType == 0;
    if (!planGenerator_->GetSaveAcquisitionPlan() && !savingScans)
        return;
    const std::optional<PanelLogName> name = CurrentPanelLogName(*board_, "SavePlanFile");
    if (!name)
        return;
    const std::string path =
        savingScans
            ? ScanFolder(*name) + "\\" +
                  saved_plan_file_name(*name, PlanFilePerPanel(*board_, *name), panel)
            : MakeRootedPath("temp\\spi_plan_" + name->board +
                             (name->number != 0 ? std::to_string(name->number) : "") + ".xml");
    if (!savingScans)
    {
        // The installation's temp folder may not be there yet.
        std::error_code ignored;
        std::filesystem::create_directories(kyv::paths::ToNative(FolderOf(path)), ignored);
    }
    planGenerator_->WritePlanFile(path, plan);
}

void InspectionUnit::AppendLaserNominalYToPanelLog()
{
    if (!board_)
        return;
    if (const std::optional<PanelLogName> name =
            CurrentPanelLogName(*board_, "AppendLaserNominalYToPanelLog"))
        AppendToPanelLog(written_panel_log_path(ScanRoot(), *name),
                         PanelLogLine(kLaserNominalYKey, theLaserNominalY.load()));
}

void InspectionUnit::AppendReferencePlaneToPanelLog()
{
    if (!board_)
        return;
    if (const std::optional<PanelLogName> name =
            CurrentPanelLogName(*board_, "AppendReferencePlaneToPanelLog"))
        AppendToPanelLog(written_panel_log_path(ScanRoot(), *name),
                         PanelLogLine(kReferencePlaneKey,
                                      unit_reference_planes_link().PlaneInfoForLog().value_or("")));
}

void InspectionUnit::SavePanelSetup()
{
    if (!board_)
        return;
    const std::optional<PanelLogName> name = CurrentPanelLogName(*board_, "SavePanelSetup");
    if (!name)
        return;
    const std::string folder = ScanFolder(*name);
    const std::string suffix = name->number != 0
                                   ? name->board + std::to_string(name->number) + "@" + name->stamp
                                   : name->board + "@" + name->stamp;
    const char* selected = !useCameraViewRepresentation_ ? kCalibrationNames[0]
                           : !applyCamViewToROI_         ? kCalibrationNames[1]
                                                         : kCalibrationNames[2];
    for (const char* calibration : kCalibrationNames)
    {
        services_.heightCalibration.Load(std::string(calibration) + ".txt");
        CopyReplacing(MakeRootedPath(std::string("data\\") + calibration + ".txt"),
                      folder + "\\" + calibration + suffix + ".txt");
    }

    PanelSetupLines lines;
    if (frameStore_ != nullptr)
        frameStore_->GetWOI(lines.bandYStart, lines.bandYHeight);
    if (planGenerator_)
    {
        planGenerator_->GetScanRunInOut(lines.scanRunIn, lines.scanRunOut);
        planGenerator_->GetCADBorder(lines.cadBorder);
        planGenerator_->GetScanWidthReduction(lines.scanWidthReductionLeft,
                                              lines.scanWidthReductionRight);
    }
    lines.useExtraImageDataForBridging = useExtraImageDataForBridging_ ? 1 : 0;
    AppendToPanelLog(written_panel_log_path(ScanRoot(), *name), PanelSetupText(lines));

    CopyReplacing(MakeRootedPath("data\\scale.wqn"), folder + "\\scale" + suffix + ".wqn");
    CopyReplacing(MakeRootedPath("data\\InspUnitConfig.xml"), folder + "\\InspUnitConfig.xml");
    CopyReplacing(MakeRootedPath("cad\\" + name->board + ".pro.xml"),
                  folder + "\\" + name->board + ".pro.xml");
    services_.heightCalibration.Load(std::string(selected) + ".txt");
}

void InspectionUnit::RestorePanelSettings()
{
    if (!board_)
        return;
    const std::optional<PanelLogName> name = CurrentPanelLogName(*board_, "RestorePanelSettings");
    if (!name)
        return;
    const std::string logPath = read_panel_log_path(ReplayRoot(), *name);
    savedPlanPath_ = FolderOf(logPath) + "\\" +
                     saved_plan_file_name(*name, PlanFilePerPanel(*board_, *name), name->panel);
    const PanelLogSettings s = ReadPanelLogFile(logPath);

    if (s.laserNominalY)
        theLaserNominalY = *s.laserNominalY;
    if (frameStore_ != nullptr && s.bandYStart && s.bandYHeight)
        frameStore_->SetWOI(*s.bandYStart, *s.bandYHeight);
    if (planGenerator_)
    {
        planGenerator_->SetScanRunInOut(s.scanRunIn, s.scanRunOut);
        planGenerator_->SetCADBorder(s.cadBorder);
        planGenerator_->SetScanWidthReduction(s.scanWidthReductionLeft, s.scanWidthReductionRight);
    }
    const bool bridging = s.useExtraImageDataForBridging != 0;
    if (bridging != useExtraImageDataForBridging_ ||
        s.scanWidthReductionLeft != scanWidthReductionLeft_ ||
        s.scanWidthReductionRight != scanWidthReductionRight_)
    {
        useExtraImageDataForBridging_ = bridging;
        scanWidthReductionLeft_ = s.scanWidthReductionLeft;
        scanWidthReductionRight_ = s.scanWidthReductionRight;
        // The board source builds the locations with these values.
        const std::string panel = board_->CurrentPanelName;
        LoadBoard(MakeRootedPath("cad\\" + name->board), 0);
        if (board_)
            board_->CurrentPanelName = panel;
    }
}

bool InspectionUnit::CheckSavedPlan(AcquisitionPlan* plan)
{
    if (plan == nullptr || savedPlanPath_.empty())
        return true;
    ConfigSectionPtr saved = XMLConfig::Load(savedPlanPath_, "");
    if (!saved || !saved->IsValid())
        return true;
    const ConfigSectionList points =
        saved->GetSections("/AcquisitionPlan/AcquisitionPoints/AcquisitionPoint");
    bool agree = true;
    int largest = 0;
    const std::size_t count = std::min(points.size(), plan->GetPoints().size());
    for (std::size_t i = 0; i < count && agree; ++i)
    {
        const AcquisitionPoint& point = *plan->GetPoints()[i];
        if (!IsSaved3DScan(point))
            continue;
        ConfigSection& savedPoint = *points[i];
        if (savedPoint.GetStringValue("Type", false) != "Scan" ||
            savedPoint.GetStringValue("ScanDirection", false) != "ScanInY" ||
            savedPoint.GetStringValue("AcquisitionMethod", false) != "3DPaste")
            continue;
        std::int32_t x = 0;
        std::int32_t y = 0;
        point.GetPosition(0, x, y);
        ConfigSectionPtr position = savedPoint.GetSection("Positions/Position");
        const long long savedX = position ? position->GetIntValue("X", 0) : 0;
        const long long savedY = position ? position->GetIntValue("Y", 0) : 0;
        const long long dx = std::llabs(savedX - x);
        const long long dy = std::llabs(savedY - y);
        if (dx > largest)
            largest = static_cast<int>(std::min<long long>(dx, INT32_MAX));
        else if (dy > largest)
            largest = static_cast<int>(std::min<long long>(dy, INT32_MAX));
        if (dx > 1 || dy > 1)
            agree = false;
    }
    if (!agree)
        PostGeneralMessage(false, -1, "PlanChanged" + std::to_string(largest));
    return agree;
}

void InspectionUnit::GetPanelReferencePlane(std::string& plane)
{
    plane.clear();
    if (!board_)
        return;
    if (const std::optional<PanelLogName> name =
            CurrentPanelLogName(*board_, "GetPanelReferencePlane"))
        plane = ReadPanelLogFile(read_panel_log_path(ReplayRoot(), *name)).referencePlane;
}
