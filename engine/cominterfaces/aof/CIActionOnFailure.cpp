// The answers of the action-on-failure wait, the system alarm, the error
// texts, the display limit and the bridging modes.

#include "engine/cominterfaces/aof/CIActionOnFailure.h"

#include "engine/cominterfaces/aof/CurrentDevice.h"
#include "engine/cominterfaces/links/OperatorEditsLink.h"
#include "engine/frame/control/Control.h"
#include "engine/frame/control/SystemState.h"
#include "engine/frame/control/TransmitQueue.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/unit/InspectionUnit.h"
#include "engine/machineio/links/NeighbourLinks.h"
#include "engine/machineio/links/Opto22Link.h"
#include "engine/machineio/opto22/Opto22Functions.h"
#include "engine/machineio/status/MachineBusyState.h"
#include "engine/machineio/status/ProcessStates.h"
#include "engine/machineio/wrappers/MachineIOWrappers.h"
#include "engine/results/legacy/module/ResultsModule.h"
#include "engine/results/links/OlderInspectionLink.h"

#include <algorithm>
#include <cctype>

namespace
{

constexpr int kAofRetry = 6;
constexpr int kAofRelease = 7;
constexpr int kAofRework = 8;
// The busy state a rail enters from its active state on event 6: its
// board is held for the operator.
constexpr int kRailHeldState = 5;
// The error bits that have names.
constexpr int kNamedErrorBits = 0x7FFFF;
constexpr int kDefaultMaxErrorsForDisplay = 100;

// One held rail is enough. A rail without a busy state object is passed over and counts as not
// held.
bool RailHeld()
{
    for (int rail = 1; rail <= 2; ++rail)
        if (MachineBusyState* state = engine_busy_state(rail))
            if (state->State() == kRailHeldState)
                return true;
    return false;
}

// Both rails' result flags for the verdict (2 bad, 1 good), then the
// answer 7 to the wait.
void AnswerRelease(CControl& control, bool good)
{
    // The flags are set first, so they are already in place when the wait sees its answer.
    good ? set_rails_busy_flag_1() : set_rails_busy_flag_2();
    control.SetAofAnswer(kAofRelease);
}

// Without an inspection unit the answer is false, and the verdict then rests on the caller's other
// conditions.
bool BareBoardTraining(const kyv::cominterfaces::InspectionUnitAccess& units)
{
    InspectionUnit* unit = units.Unit();
    return unit != nullptr && unit->IsBareBoardTraining();
}

// The board-pending flag set for the outputs' reset (which gives the finish
// pulse and clears it), then put back as it was.
void ResetOutputsAsFinished()
{
    // The earlier value has to be read before the flag is forced on, or the restore below could
    // not tell a pending board from none. A missing flag pointer counts as not pending.
    const std::atomic<int>* pending = opto22_table().finishPending;
    const bool wasPending = pending != nullptr && pending->load() != 0;
    set_opto_pending_flag();
    opto_reset_outputs();
    if (wasPending)
        set_opto_pending_flag();
}

// The unsigned char parameter matters: std::tolower has undefined behaviour for negative values,
// which plain char can give for characters outside ASCII.
std::string LowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

// Everything ahead of the admission happens even for a refused request. Once admitted, the cases
// are tried in order: a held rail, then a soft stop, then a plain wait on an error. If none
// applies, just the steps ahead of the admission have had an effect.
int CIActionOnFailure::ReleaseBoard(CRequestGuard& admission)
{
    CControl& control = *Control();
    if (CTransmitQueue* pump = control.EventPump())
        pump->PostCycleTime(-1, true, get_inspection_cycle_time());
    scan_context().scan.quitRr = 1;
    if (!admission.Acquire())
        return 0;
    // The error state and the verdict are sampled once, before the calls below, so all branches
    // decide on the same snapshot.
    const bool errorOnBoard = control.SystemState().GetState() == kStateErrorOnBoard;
    const bool good = older_results_module().With([](kyv::results::ResultsModuleState& s)
                                                  { return s.counters.boardLogMarker == 1; });
    if (RailHeld())
    {
        // The second argument is the verdict turned round: a good board passes false here.
        end_machine_busy(true, !good);
        if (errorOnBoard)
            AnswerRelease(control, good);
        reset_board_progress();
    }
    else if (soft_stop_requested())
    {
        // A board waiting on an error is only answered here; the outputs and the busy state are
        // left alone in that case.
        if (errorOnBoard)
            AnswerRelease(control, good);
        else
        {
            // The outputs are reset before the machine's busy period is ended. Any one of the
            // three conditions makes the finish good, so a bare board in training ends as good
            // even when the board log marker is not 1.
            ResetOutputsAsFinished();
            const bool finishedGood =
                BareBoardTraining(Services().units) || board_inspected_normally() || good;
            end_machine_busy(true, !finishedGood);
            reset_board_progress();
        }
    }
    else if (errorOnBoard)
        AnswerRelease(control, good);
    admission.Release();
    return 0;
}

int CIActionOnFailure::SendBoardToRework()
{
    Control()->SetAofAnswer(kAofRework);
    return 0;
}

int CIActionOnFailure::RetryInspection()
{
    Control()->SetAofAnswer(kAofRetry);
    return 0;
}

int CIActionOnFailure::GetErrorString(int errorCode, std::string* errorString)
{
    // A negative code leaves the caller's string untouched.
    if (errorCode < 0)
        return 0;
    // Bits above the named range are dropped before the lookup: 0x80001 is looked up as 1, and
    // 0x80000 becomes 0 and reads "OK".
    const int named = errorCode & kNamedErrorBits;
    if (named == 0)
        *errorString = "OK";
    else
        *errorString = older_inspection_link().ErrorName(named, std::string());
    return 0;
}

int CIActionOnFailure::GetMaxErrorsForDisplay(int* MaxErrorsForDisplay, CRequestGuard& admission)
{
    *MaxErrorsForDisplay = kDefaultMaxErrorsForDisplay;
    if (!admission.Acquire())
        return 0;
    // Without a unit the default written above stands.
    if (InspectionUnit* unit = Services().units.Unit())
        *MaxErrorsForDisplay = unit->GetMaxErrorsForDisplay();
    admission.Release();
    return 0;
}

int CIActionOnFailure::SetSystemAlarm(int alarm)
{
    // Only the value 1 takes the setting path; any other value, such as 0, 2 or -1, takes the
    // masking path.
    if (alarm == 1)
        opto_set_state_bits(5);
    else
        opto_mask_state_bits(~1);
    return 0;
}

int CIActionOnFailure::SetBridgingMode(const std::string& pbstrLocation, int mode)
{
    const std::string name = named_or_current_device(pbstrLocation);
    // The length test follows the fallback, so it covers the current name as well as a given one.
    // A refused name changes nothing, yet the call still returns 0.
    if (!fits_device_name_field(name, "IActionOnFailure::SetBridgingMode"))
        return 0;
    operator_edits_link().AddCompErrorMask(LowerCase(name), mode);
    return 0;
}

int CIActionOnFailure::GetBridgingMode(const std::string& pbstrLocation, int* mode)
{
    // The name goes through the same fallback and lower-casing as in SetBridgingMode, so both use
    // the same key whatever case the client sends. A result of 0 can also mean that the name was
    // refused.
    const std::string name = named_or_current_device(pbstrLocation);
    *mode = fits_device_name_field(name, "IActionOnFailure::GetBridgingMode")
                ? operator_edits_link().GetCompErrorMask(LowerCase(name))
                : 0;
    return 0;
}
