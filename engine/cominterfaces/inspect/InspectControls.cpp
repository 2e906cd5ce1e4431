// The production, training and result controls of IInspect: the inspect-all
// training runs, the classifier training mode, the counters and status line
// of the last boards, the panel barcodes, the good-barcode pulse, raw-scan
// saving and the fiducial options.

#include "engine/cominterfaces/inspect/CIInspect.h"

#include "Veskor/VeskorTypes.h"
#include "engine/cominterfaces/inspect/ScanSaveCounts.h"
#include "engine/cominterfaces/links/InspectRoutinesLink.h"
#include "engine/components/classifier/TrainingModes.h"
#include "engine/frame/config/InspUnitConfigPaths.h"
#include "engine/frame/config/InspUnitConfigPointer.h"
#include "engine/frame/control/Control.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"
#include "engine/inspection/acquisitioncontrol/AcquisitionControlBase.h"
#include "engine/inspection/legacy/fiducials/FiducialInspectionFlags.h"
#include "engine/inspection/unit/InspectionUnit.h"
#include "engine/machineio/status/ProcessStates.h"
#include "engine/machineio/wrappers/MachineIOWrappers.h"
#include "engine/results/legacy/barcodes/BarcodeHistoryEntries.h"
#include "engine/results/legacy/barcodes/BoardBarcodes.h"
#include "engine/results/legacy/endofboard/BoardCounters.h"
#include "engine/results/legacy/module/ResultsModule.h"
#include "platform/time/Clock.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

namespace
{

// How long the good-barcode output stays on, and so the least time SetGoodBarcode holds its
// caller.
constexpr auto kGoodBarcodePulse = std::chrono::milliseconds(500);
constexpr int kStatusWaitingForBoard = 0;

using InspectAllRun = void (InspectRoutinesLink::*)(const std::optional<std::string>&);

// Packs the device type into a request and gives up ownership of it to the admission guard, which
// also gets requestId. The inspection itself is done by body, so the 0 returned here says nothing
// about how the run went.
int SubmitInspectAll(const std::string& deviceType, int* requestId, CRequestGuard& admission,
                     CRequestGuard::Body body)
{
    auto request = std::make_unique<CInspectRequest>();
    request->deviceType = deviceType;
    admission.SubmitAsynch(std::move(request), body, requestId);
    return 0;
}

// The machine shows itself in use while the run goes (which keeps out the
// requests of the idle and waiting states); a stop or kill ends the run
// early, and the machine waits for a board again either way.
void RunInspectAll(CAsynchRequest& request, InspectAllRun run)
{
    // The cast is unchecked: the request must be a CInspectRequest, as SubmitInspectAll makes it.
    const std::string deviceType = static_cast<CInspectRequest&>(request).deviceType;
    set_status_machine_in_use();
    // An empty device type reaches the routine as no value, not as an empty text. Only a
    // WaitOutcome is swallowed here, so that a run ended early goes on to the status change below.
    try
    {
        (inspect_routines_link().*run)(deviceType.empty() ? std::nullopt
                                                          : std::optional<std::string>(deviceType));
    }
    catch (CControl::WaitOutcome)
    {
    }
    SetStatus(kStatusWaitingForBoard);
    refresh_screen();
}

// The acquisition control of the initialised unit; none without one.
AcquisitionControlBase* ScanSaveControl(const kyv::cominterfaces::InspectionUnitAccess& units,
                                        InspectionUnit*& unit)
{
    // The unit is handed back along with the control because callers also need its board info. A
    // control that is not null implies a unit that is not null, so testing the control is enough.
    unit = units.InitialisedUnit();
    return unit != nullptr ? unit->GetAcquisitionControl() : nullptr;
}

} // namespace

// Differs from StartInspectAllBoard2AsBad only in the request body it submits; both bodies end in
// RunInspectAll with another link routine.
int CIInspect::StartInspectAllBoard1AsGood(const std::string& deviceType, int* requestId,
                                           CRequestGuard& admission)
{
    return SubmitInspectAll(deviceType, requestId, admission, &InspectAllAsGoodRequest);
}

int CIInspect::StartInspectAllBoard2AsBad(const std::string& deviceType, int* requestId,
                                          CRequestGuard& admission)
{
    return SubmitInspectAll(deviceType, requestId, admission, &InspectAllAsBadRequest);
}

void CIInspect::InspectAllAsGoodRequest(CAsynchRequest& request)
{
    RunInspectAll(request, &InspectRoutinesLink::InspectAllAsGood);
}

void CIInspect::InspectAllAsBadRequest(CAsynchRequest& request)
{
    RunInspectAll(request, &InspectRoutinesLink::InspectAllAsBad);
}

// TrainingMode_ is both input and output. Its incoming value counts only when set is true, and the
// mode is read back afterwards, so the caller gets the mode in force, not the one asked for.
int CIInspect::GetSetTrainingMode(int* TrainingMode_, bool set)
{
    // AUTOMATICALLY stands for one step past the present mode: with mode 2 in force, 3 is set.
    if (set)
        inspect_routines_link().SetTrainingMode(
            *TrainingMode_ == AUTOMATICALLY ? get_mvc_training_mode() + 1 : *TrainingMode_);
    *TrainingMode_ = get_mvc_training_mode();
    return 0;
}

// The results text is the same status line that GetInspectionResultsForDisplay takes apart into
// numbers.
int CIInspect::GetParamsForMVC(int* inspected, int* neededToTrain, int* TrainingMode_,
                               std::string* resultsBuf)
{
    *inspected = get_board_count();
    *neededToTrain = older_config().multiVariateClassifier[1];
    *TrainingMode_ = get_mvc_training_mode();
    *resultsBuf = format_board_error_line();
    return 0;
}

int CIInspect::GetInspectionResultsForDisplay(int* nNumBoards, int* nNumBadBoards)
{
    // The status line: the boards dumped since the reset, then the failed
    // boards only once one has failed.
    int boards = 0;
    int failed = 0;
    // The result counts the numbers converted: "12,  3 Errors" gives 2, a line with the board
    // count alone gives 1, and an empty line gives EOF, which is negative.
    const int read =
        std::sscanf(format_board_error_line().c_str(), "%5d,  %3d Errors", &boards, &failed);
    // A number that was not read leaves its output as the caller passed it, so callers should set
    // both beforehand.
    if (read >= 1)
        *nNumBoards = boards;
    if (read == 2)
        *nNumBadBoards = failed;
    return 0;
}

// Joins the barcodes from the lowest to the highest panel with semicolons. A panel with an empty
// barcode keeps its place: A, nothing and C give "A;;C". Without a barcode the output is left
// untouched.
int CIInspect::GetBarcodeList(std::string* BarcodeList)
{
    const int hasBarcode = older_results_module().With([](kyv::results::ResultsModuleState& s)
                                                       { return s.barcodes.hasBarcode; });
    if (hasBarcode == 0)
        return 0;
    std::string list;
    // The counter is wider than int so that stepping past a highest panel of INT_MAX cannot
    // overflow.
    for (long long panel = get_min_panel(); panel <= get_max_panel(); ++panel)
        list += get_panel_barcode(static_cast<int>(panel)) + ";";
    // Drops the semicolon after the last panel. The list is empty when the lowest panel lies above
    // the highest, and pop_back on an empty string is undefined.
    if (!list.empty())
        list.pop_back();
    *BarcodeList = std::move(list);
    return 0;
}

// Switches the output on, waits and switches it off again, all on the calling thread, so the call
// returns only after the pulse.
int CIInspect::SetGoodBarcode()
{
    switch_good_barcode_output(true);
    kyv::timing::SleepFor(kGoodBarcodePulse);
    switch_good_barcode_output(false);
    return 0;
}

// The number of inspections is converted with the unit's board info into the count that the
// acquisition control keeps; IsScanSave converts it back. Without an initialised unit or its
// control nothing is set, and the result is still 0.
int CIInspect::SetScanSave(bool bScan, int iSaveType, int nInspections)
{
    InspectionUnit* unit = nullptr;
    if (AcquisitionControlBase* acquisition = ScanSaveControl(Services().units, unit))
        acquisition->SetScanSave(bScan, iSaveType,
                                 ScanSaveCountToKeep(nInspections, unit->GetBoardInfo()));
    return 0;
}

int CIInspect::IsScanSave(bool* bScan, int* piSaveType, int* nInspections)
{
    InspectionUnit* unit = nullptr;
    AcquisitionControlBase* acquisition = ScanSaveControl(Services().units, unit);
    // The three outputs stay as they came in this case, though the result is 0 as on success.
    if (acquisition == nullptr)
        return 0;
    int saveType = 0;
    int kept = 0;
    const bool saving = acquisition->GetScanSave(saveType, kept);
    // A kept count that cannot be expressed in inspections gives no value: saving is then reported
    // as off with 0 inspections, while the save type is still passed on.
    const std::optional<int> inspections = ScanSaveCountToReport(kept, unit->GetBoardInfo());
    *bScan = saving && inspections.has_value();
    *piSaveType = saveType;
    *nInspections = inspections.value_or(0);
    return 0;
}

// Stored as exactly 1 or 0, because GetInspectFidsOnceOnly takes only 1 as true.
int CIInspect::SetInspectFidsOnceOnly(bool bInspectFidsOnceOnly, bool bInspectFids)
{
    set_inspect_fids_once_only_flag(bInspectFidsOnceOnly ? 1 : 0);
    set_inspect_fids_flag(bInspectFids ? 1 : 0);
    return 0;
}

int CIInspect::GetInspectFidsOnceOnly(bool* bInspectFidsOnceOnly, bool* bInspectFids, bool* bEnable)
{
    *bInspectFidsOnceOnly = inspect_fids_once_only_flag() == 1;
    *bInspectFids = inspect_fids_flag() == 1;
    // A configuration without the section allows no one-time inspection.
    const ConfigSectionPtr config = GetConfigPointer();
    // Both the configuration and the section may be null, so each is tested before use; the option
    // is read only from a valid section.
    const ConfigSectionPtr section = config ? config->GetSection(kInspectionSection) : nullptr;
    *bEnable =
        section && section->IsValid() && section->GetBoolValue("AllowOneTimeFidInspection", false);
    return 0;
}
