// The board, inspect-all and repeatability requests of the IKT4 object: the
// methods that submit them and the bodies that run them on a worker.

#include "engine/cominterfaces/kt4/CIKT4.h"
#include "engine/cominterfaces/kt4/OfflineChoice.h"
#include "engine/cominterfaces/kt4/links/BoardRequestLinks.h"
#include "engine/comobject/FatalOnException.h"
#include "engine/frame/config/OfflineStation.h"
#include "engine/frame/control/EventRecord.h"
#include "engine/frame/control/TransmitQueue.h"
#include "engine/frame/legacy/OperatorScreen.h"
#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/frame/legacy/config/DataFileNames.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/frame/utilities/ClientPaths.h"
#include "engine/inspection/legacy/board/BoardEntry.h"
#include "engine/inspection/legacy/board/links/PasteCalibrationLink.h"
#include "engine/inspection/links/InspectorLinks.h"
#include "engine/inspection/unit/InspectionUnit.h"
#include "engine/machineio/devices/BaseMachineIO.h"
#include "engine/machineio/opto22/Opto22Functions.h"
#include "engine/machineio/status/MachineBusyState.h"
#include "engine/machineio/status/ProcessStates.h"
#include "platform/com/HResult.h"

#include <memory>
#include <utility>

namespace
{

constexpr int kLaser1Output = 7;
constexpr int kLaser2Output = 8;

constexpr int kBusyOperationStarted = 3;
constexpr int kBusyOperationFinished = 4;

constexpr int kStatusWaitingForBoard = 0;
constexpr int kStatusErrorOnBoard = 1;
constexpr int kStatusMachineInUse = 4;

// The object's answer when the request was not started.
constexpr int kNotStarted = 5;

void SwitchLasersOn()
{
    CGlobalInfo* info = TheGlobalInfo();
    if (CBaseMachineIO* machineIO = info ? info->GetMachineIO() : nullptr)
    {
        machineIO->SetOutput(kLaser1Output, true);
        machineIO->SetOutput(kLaser2Output, true);
    }
}

void SetPlanFilter(const kyv::cominterfaces::InspectionUnitAccess& units,
                   const std::string& deviceType)
{
    if (InspectionUnit* unit = units.Unit())
        unit->SetPlanFilterName(deviceType);
}

// Both rails' busy state machines.
void BusyEvent(int event)
{
    CGlobalInfo* info = TheGlobalInfo();
    if (!info)
        return;
    for (int rail = 1; rail <= 2; ++rail)
        if (MachineBusyState* busy = info->GetBusyState(rail))
            busy->HandleEvent(event);
}

// Ends the request now (EvAsynchRequest is queued) while the body goes on:
// the attached guard frees the slot when it goes.
void EndRequest(CAsynchRequest& request)
{
    request.AttachGuard(nullptr);
}

CControl* ControlOf(const CAsynchRequest& request)
{
    return request.Guard() ? request.Guard()->Control() : nullptr;
}

// The off-line choice at the start of a board body; false when the request
// has ended without a run.
bool ChooseImagesWhenOffline(CIKT4Request& request)
{
    if (!IsOffline() || ChooseOfflineImagesForRun(*request.units))
        return true;
    SetStatus(kStatusWaitingForBoard);
    EndRequest(request);
    return false;
}

// Submits `request` with its method's admission: 0 when it was started.
int Submit(CRequestGuard& admission, CRequestGuard::Body body,
           std::unique_ptr<CIKT4Request> request, int* requestId)
{
    return admission.SubmitAsynch(std::move(request), body, requestId) ? 0 : kNotStarted;
}

// Runs one board's inspection. A stop request (or the kill) that interrupts
// one of the control object's waits ends the inspection, not the body: the
// body still closes the request and the rails' busy states.
template <typename Inspection>
int InspectUntilStopped(Inspection inspection, bool* stopped = nullptr)
{
    try
    {
        return inspection();
    }
    catch (CControl::WaitOutcome)
    {
        if (stopped)
            *stopped = true;
        return -1;
    }
}

// A board that ended without handing the machine over (to the operator's
// action on failure, an error or a pass-through) leaves the machine free:
// the next board may be requested. So does a board whose operator's question
// a stop ended: nobody is left to answer it.
void FreeMachineAfterBoard(bool stopped = false)
{
    const int state = get_process_state();
    if (state == kStatusMachineInUse || (stopped && state == kStatusErrorOnBoard))
        SetStatus(kStatusWaitingForBoard);
}

// The older code's switches for an inspect-all run, and back.
void EnterInspectAll()
{
    BoardRequestLinks& links = board_request_links();
    links.SetFiducialLocation(false);
    links.SetDatabaseEditor(true);
    if (CGlobalInfo* info = TheGlobalInfo())
        info->SetInspectAllRunning(true);
    if (const std::optional<bool> unitRun = links.OffsetReportUnitRun())
        links.SetResultsDump(!*unitRun);
}

void LeaveInspectAll()
{
    if (CGlobalInfo* info = TheGlobalInfo())
    {
        info->SetInspectAllRunning(false);
        info->SetInspectAllDone(true);
    }
    board_request_links().SetResultsDump(false);
}

} // namespace

int CIKT4::StartInspectBoard(int* requestId, CRequestGuard& admission)
{
    init_timestamps();
    return StartBoard(false, requestId, admission);
}

int CIKT4::StartInspectBoardOnArrival(int* requestId)
{
    return RunOrEndEngine(__FILE__, __LINE__,
                          [&]
                          {
                              CRequestGuard admission = AdmissionOf(Method::StartInspectBoard);
                              return StartBoard(true, requestId, admission);
                          });
}

int CIKT4::StartBoard(bool automatic, int* requestId, CRequestGuard& admission)
{
    SetPlanFilter(Services().units, "");
    SwitchLasersOn();
    auto request = std::make_unique<CIKT4Request>();
    request->automatic = automatic;
    request->units = &Services().units;
    return Submit(admission, &StartInspectBoardRequest, std::move(request), requestId);
}

int CIKT4::StartInspectAllOfDeviceType(const std::string& deviceType, int* requestId,
                                       CRequestGuard& admission)
{
    init_timestamps();
    SetPlanFilter(Services().units, deviceType);
    SwitchLasersOn();
    auto request = std::make_unique<CIKT4Request>();
    request->scriptFile = deviceType;
    request->units = &Services().units;
    return Submit(admission, &StartInspectAllOfDeviceTypeRequest, std::move(request), requestId);
}

int CIKT4::GetInspectAllResults(
    std::vector<std::string>* designators, std::vector<std::string>* deviceTypes,
    std::vector<std::int32_t>* heights, std::vector<std::int32_t>* areas,
    std::vector<std::int32_t>* volumes, std::vector<std::int32_t>* xOffsets,
    std::vector<std::int32_t>* yOffsets, std::vector<std::string>* errorTexts)
{
    InspectAllResults lists;
    board_request_links().InspectAllLists(lists);
    *designators = std::move(lists.designators);
    *deviceTypes = std::move(lists.deviceTypes);
    *heights = std::move(lists.heights);
    *areas = std::move(lists.areas);
    *volumes = std::move(lists.volumes);
    *xOffsets = std::move(lists.xOffsets);
    *yOffsets = std::move(lists.yOffsets);
    *errorTexts = std::move(lists.errorTexts);
    return 0;
}

int CIKT4::StartRandR(bool /*shift: has no effect*/, int iterations, int* requestId,
                      CRequestGuard& admission)
{
    SwitchLasersOn();
    auto request = std::make_unique<CIKT4Request>();
    request->iterations = iterations;
    Submit(admission, &StartRandRRequest, std::move(request), requestId);
    return 0;
}

int CIKT4::StartRandRScript(const std::string& scriptFile, int* requestId, CRequestGuard& admission)
{
    if (scriptFile.empty())
        return 0;
    const std::optional<std::string> script =
        ConfineClientPath("IKT4::StartRandRScript", scriptFile);
    if (!script)
    {
        *requestId = -1;
        return E_INVALIDARG;
    }
    auto request = std::make_unique<CIKT4Request>();
    request->scriptFile = *script;
    Submit(admission, &StartRandRScriptRequest, std::move(request), requestId);
    return 0;
}

void CIKT4::StartInspectBoardRequest(CAsynchRequest& base)
{
    auto& request = static_cast<CIKT4Request&>(base);
    if (!ChooseImagesWhenOffline(request))
        return;
    BusyEvent(kBusyOperationStarted);
    if (!IsOffline())
        if (const std::optional<int> report = report_number_link().ReportFileNumber())
            set_scale_index(*report);
    bool stopped = false;
    InspectUntilStopped(
        [&]
        {
            if (request.automatic)
                return opto_board_cycle();
            return insp_pcb_immediate();
        },
        &stopped);
    FreeMachineAfterBoard(stopped);

    // Each run of a bare-board training tells whether the bare board has been
    // inspected: set after a run that completed, cleared after an aborted
    // one. The unit's run result is whether the run was aborted. It is
    // decided before the request's end is announced, because the client asks
    // whether to save the training as soon as it hears that end.
    PasteCalibrationLink& paste = paste_calibration_link();
    if (InspectionUnit* unit = request.units->Unit();
        unit && (paste.InBareBoardTraining() || paste.InspectBareBoardOnce()))
        paste.SetInspectBareBoardOnce(!unit->GetRunResult());

    EndRequest(request);
    BusyEvent(kBusyOperationFinished);
}

void CIKT4::StartInspectAllOfDeviceTypeRequest(CAsynchRequest& request)
{
    if (!ChooseImagesWhenOffline(static_cast<CIKT4Request&>(request)))
        return;
    CControl* control = ControlOf(request);
    BusyEvent(kBusyOperationStarted);
    EnterInspectAll();
    const int status = InspectUntilStopped(&insp_pcb_immediate);
    FreeMachineAfterBoard();
    BoardRequestLinks& links = board_request_links();
    links.SetFiducialLocation(true);
    links.SetDatabaseEditor(false);
    // Out of inspect-all before the client hears of the end: a request it
    // starts then runs as an ordinary one.
    LeaveInspectAll();
    EndRequest(request);
    BusyEvent(kBusyOperationFinished);
    if (control && control->EventPump())
        control->EventPump()->PostEvent(kEventInspectAll, status, 0, 0);
}

void CIKT4::StartRandRRequest(CAsynchRequest& base)
{
    auto& request = static_cast<CIKT4Request&>(base);
    BusyEvent(kBusyOperationStarted);
    board_request_links().RunRRTest(request.iterations);
    SetStatus(kStatusWaitingForBoard);
    EndRequest(request);
    BusyEvent(kBusyOperationFinished);
}

void CIKT4::StartRandRScriptRequest(CAsynchRequest& base)
{
    auto& request = static_cast<CIKT4Request&>(base);
    board_request_links().RRStudyFromFiles(request.scriptFile);
    SetStatus(kStatusWaitingForBoard);
    EndRequest(request);
}
