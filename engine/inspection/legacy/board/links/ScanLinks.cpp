// The slots of the board scan's links and their "feature off" answers, each
// logged once per process.

#include "engine/inspection/legacy/board/links/BoardUnitLink.h"
#include "engine/inspection/legacy/board/links/CadPairLink.h"
#include "engine/inspection/legacy/board/links/ClassifierLink.h"
#include "engine/inspection/legacy/board/links/PasteCalibrationLink.h"
#include "engine/inspection/legacy/board/links/ScanResultsLink.h"
#include "engine/inspection/legacy/board/links/ViewRoadLink.h"

#include "engine/frame/links/FeatureOff.h"
#include "engine/frame/log/Log.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace
{

// These slots need constant initialization, so they are ready before any dynamic initializer in
// the process runs, whatever the order of the source files. A link may therefore be installed or
// asked for during static start-up.
constinit LinkSlot<BoardUnitLink> unitSlot;
constinit LinkSlot<CadPairLink> cadPairSlot;
constinit LinkSlot<ClassifierLink> classifierSlot;
constinit LinkSlot<PasteCalibrationLink> pasteSlot;
constinit LinkSlot<ScanResultsLink> resultsSlot;
constinit LinkSlot<ViewRoadLink> viewRoadSlot;

// The preprocessor takes no notice of the enclosing namespace, so this short form holds down to
// the end of the file. It fixes the first two arguments, and each method passes only the name of
// what is off.
#define FEATURE_OFF(what) KYV_FEATURE_OFF("board scan", "inspection", what)

} // namespace

// Hands out the slot itself, where the accessors further down return the link that their slot's
// Get() yields. A caller here has to go through the slot to reach a BoardUnitLink.
LinkSlot<BoardUnitLink>& board_unit_slot()
{
    return unitSlot;
}
LinkInstallation<BoardUnitLink> install_board_unit_link(BoardUnitLink& link)
{
    return unitSlot.Install(link);
}

// Results, reports and host links.
std::optional<std::string> ScanResultsLink::CurrentBarcode()
{
    FEATURE_OFF("barcode text");
    // Stays distinct from an empty barcode text: no value means that no barcode was read.
    return std::nullopt;
}
std::optional<int> ScanResultsLink::EventHasOccurred(int)
{
    FEATURE_OFF("event actions");
    // No value, not 0, tells the caller that no actions are configured. With no answer there is no
    // bit 0, so nothing asks to abort the inspection.
    return std::nullopt;
}
void ScanResultsLink::MarkBoardBad()
{
    FEATURE_OFF("board marking");
}
int ScanResultsLink::CheckAutoplimbBarcodes()
{
    FEATURE_OFF("MES barcode checks");
    // Must not be -1, which refuses the board. With 0 the scan goes on without a MES check.
    return 0;
}
std::optional<int> ScanResultsLink::ValidateBoard(int)
{
    FEATURE_OFF("host board validation");
    // Here 0 would refuse the board, so the absent host is reported as no value. The neutral
    // answer differs from CheckAutoplimbBarcodes, where 0 lets the board pass.
    return std::nullopt;
}
void ScanResultsLink::SetFilenameForInspectionReports()
{
    FEATURE_OFF("report names");
}
void ScanResultsLink::LoadCriticalErrors()
{
    FEATURE_OFF("critical errors");
}
void ScanResultsLink::DumpGemData()
{
    FEATURE_OFF("SECS/GEM data dump");
}
void ScanResultsLink::SendGemEvent(int, const std::string&)
{
    FEATURE_OFF("SECS/GEM events");
}
void ScanResultsLink::ClearGemCommandFlags()
{
    FEATURE_OFF("SECS/GEM remote commands");
}
// Answers without a log line, unlike most defaults here. It agrees with HostControlActive, which
// is false too: without a host link nobody can ask for a stop.
bool ScanResultsLink::HostStopRequested()
{
    return false;
}
bool ScanResultsLink::HostControlActive()
{
    return false;
}
void ScanResultsLink::ClearResultBuffer()
{
    FEATURE_OFF("result buffer");
}
void ScanResultsLink::SetResultHeader(const std::string&)
{
    FEATURE_OFF("result file header");
}
void ScanResultsLink::ResetResultView()
{
    FEATURE_OFF("result view");
}
void ScanResultsLink::DrawResults(int)
{
    FEATURE_OFF("result writing");
}
bool ScanResultsLink::TooManyFailures()
{
    FEATURE_OFF("failure limit");
    // Matches BadCount, which is 0 by default: with no failures counted, no limit can be exceeded.
    return false;
}
int ScanResultsLink::BadCount()
{
    FEATURE_OFF("bad count");
    return 0;
}
int ScanResultsLink::DisplaySpeedSetting()
{
    FEATURE_OFF("display speed setting");
    return 0;
}
// Quietly false even after the default MarkBoardBad, which only logs and stores no mark.
bool ScanResultsLink::BoardMarkedBad()
{
    return false;
}
void ScanResultsLink::ResetBoardCount()
{
    FEATURE_OFF("board count");
}
ScanResultsLink& scan_results_link()
{
    // Asks the slot at every call instead of keeping a reference, so callers that fetch the link
    // afresh get whatever the slot answers at that moment. The other link accessors work the same
    // way.
    return resultsSlot.Get();
}
LinkInstallation<ScanResultsLink> install_scan_results_link(ScanResultsLink& link)
{
    return resultsSlot.Install(link);
}

// CAD pair and lanes.
bool CadPairLink::CanSwitchFileInFixedSequence()
{
    FEATURE_OFF("CAD file pairs");
    // Both switch questions answer false, so a caller that asks first has no reason to go on to
    // GetAndLoadOtherCadFileOfPair, whose default loads nothing and returns 0 unlogged.
    return false;
}
bool CadPairLink::CanSwitchFileOnDualLane()
{
    FEATURE_OFF("dual-lane files");
    return false;
}
int CadPairLink::GetAndLoadOtherCadFileOfPair(int)
{
    return 0;
}
int CadPairLink::CurrentLane()
{
    return 0;
}
int CadPairLink::SwitchPlxFileBasedOnBarcodes()
{
    FEATURE_OFF("barcode program switching");
    return 0;
}
void CadPairLink::CheckAndLoadCorrectFile()
{
    FEATURE_OFF("correct-file check");
}
int CadPairLink::OkToCheckBadPanels()
{
    FEATURE_OFF("bad-panel check");
    return 0;
}
int CadPairLink::BadPanelFromBarcode()
{
    return 0;
}
void CadPairLink::PutLinePosition(int)
{
    FEATURE_OFF("line positions");
}
CadPairLink& cad_pair_link()
{
    return cadPairSlot.Get();
}
LinkInstallation<CadPairLink> install_cad_pair_link(CadPairLink& link)
{
    return cadPairSlot.Install(link);
}

// Classifiers.
void ClassifierLink::BuildJointModelsLate()
{
    FEATURE_OFF("late joint classifier build");
}
void ClassifierLink::SetPadPairValues(int, int)
{
    FEATURE_OFF("pad-pair values");
}
ClassifierLink& classifier_link()
{
    return classifierSlot.Get();
}
LinkInstallation<ClassifierLink> install_classifier_link(ClassifierLink& link)
{
    return classifierSlot.Install(link);
}

// Paste calibration.
std::optional<int> PasteCalibrationLink::SelectForPanel(int)
{
    FEATURE_OFF("reference-plane choice");
    // No value means that no choice was made for the panel, which a plain number could not
    // express.
    return std::nullopt;
}
void PasteCalibrationLink::LoadInspectionReportSettings()
{
    FEATURE_OFF("inspection-report settings");
}
PasteCalibrationLink& paste_calibration_link()
{
    return pasteSlot.Get();
}
LinkInstallation<PasteCalibrationLink> install_paste_calibration_link(PasteCalibrationLink& link)
{
    return pasteSlot.Install(link);
}

// The older view road.
double ViewRoadLink::Process1View(int, int, int)
{
    FEATURE_OFF("older view road");
    // Reports failure on purpose: 0 would pass for a processed view and 1000.0 for one that was
    // not needed, so a view nobody looked at would seem done.
    return -1.0;
}
void ViewRoadLink::SetAllViewsLightingRequirements()
{
    FEATURE_OFF("view lighting");
}
void ViewRoadLink::GenerateViewTable(int, int)
{
    FEATURE_OFF("views table");
}
void ViewRoadLink::GenerateViewTableFromKnownBadPanels(int)
{
    FEATURE_OFF("views table");
}
int ViewRoadLink::ViewFromTable(int)
{
    // Ends the table at whichever entry is asked for. A loop that starts at entry 0 and stops at
    // -1 makes no pass, which fits the default table builders, as they store nothing. Returning 0
    // would name a view instead.
    return -1;
}
void ViewRoadLink::ClearSecondaryApplication()
{
    FEATURE_OFF("secondary lighting");
}
void ViewRoadLink::WriteSkipFile()
{
    FEATURE_OFF("skip file");
}
void ViewRoadLink::CloseAltLog() {}
void ViewRoadLink::SaveAllRowImages(int)
{
    FEATURE_OFF("image saving");
}
void ViewRoadLink::ReadMultipartBarcodeLabel(int)
{
    FEATURE_OFF("multi-part barcode labels");
}
void ViewRoadLink::CheckAlarm()
{
    FEATURE_OFF("alarm files");
}
void ViewRoadLink::DeleteCurrentErrorImages()
{
    FEATURE_OFF("error images");
}
void ViewRoadLink::SetNormalGain()
{
    FEATURE_OFF("camera gains");
}
void ViewRoadLink::SetNavigationView(int)
{
    FEATURE_OFF("view navigation");
}
void ViewRoadLink::ClearSavedImagelets()
{
    FEATURE_OFF("saved imagelets");
}
// Writes through all four pointers without a test, so each must point to an int. The caller's
// variables are set even when no offsets exist.
void ViewRoadLink::ViewOffsets(int* cameraX, int* cameraY, int* boardX, int* boardY)
{
    *cameraX = *cameraY = *boardX = *boardY = 0;
}
void ViewRoadLink::SleepSeconds(int seconds)
{
    // Zero and negative waits return at once. A positive one blocks the calling thread for at
    // least that long, as no host is served meanwhile.
    if (seconds > 0)
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
}
void ViewRoadLink::SleepMicroseconds(long long microseconds)
{
    if (microseconds > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
}
ViewRoadLink& view_road_link()
{
    return viewRoadSlot.Get();
}
LinkInstallation<ViewRoadLink> install_view_road_link(ViewRoadLink& link)
{
    return viewRoadSlot.Install(link);
}
