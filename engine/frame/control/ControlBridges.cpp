#include "engine/frame/control/ControlBridges.h"

#include "engine/frame/control/Control.h"
#include "engine/frame/control/SystemState.h"
#include "engine/frame/control/TransmitQueue.h"
#include "engine/frame/links/ControlLinks.h"
#include "engine/frame/log/Log.h"

#include <algorithm>

namespace
{

constexpr int kEngineEventActionOnFailure = 8;

CTransmitQueue* Pump()
{
    CControl* control = TheControl();
    return control ? control->EventPump() : nullptr;
}

// The control object the waits need; without one a wait cannot happen.
CControl& WaitingControl()
{
    CControl* control = TheControl();
    if (!control)
        throw CControl::WaitOutcome::Failed;
    return *control;
}

// Asks the operator with `cause` and shows the board's error on the machine.
void EnterErrorOnBoard(CControl& control, int cause)
{
    control.AskOperator(cause);
    machine_link().SetStatusErrorOnBoard();
}

// The operator's next answer; a stop, kill or failed wait is thrown.
int NextAnswer(CControl& control)
{
    const int answer = control.WaitForStopOrKill(true, 0);
    if (answer >= 1 && answer <= 3)
        throw static_cast<CControl::WaitOutcome>(answer);
    return answer;
}

} // namespace

int action_on_failure()
{
    LogMessage("action_on_failure", "results", LOG_LEVEL_GENERAL, LOG_ENTERING, nullptr);
    CControl& control = WaitingControl();
    ControlServicesLink& services = control_services_link();
    const int row = services.CurrentResultRow();
    services.SendEngineEvent(kEngineEventActionOnFailure);
    EnterErrorOnBoard(control, kCauseActionOnFailure);
    for (;;)
    {
        const int answer = NextAnswer(control);
        if (answer == kAnswerReleaseBoard)
            break;
        if (answer == kAnswerRework)
        {
            machine_link().SetOutputPendingFlag();
            services.GotoFirstFiducial();
            break;
        }
        // Retry is no answer here; the operator has to choose again.
    }
    // The operator has handed the board back: the rest of the board runs
    // with the machine in use, and the board's end frees it (a board left
    // in error-on-board would refuse every later one).
    machine_link().SetStatusMachineInUse();
    LogMessage("action_on_failure", "results", LOG_LEVEL_GENERAL, LOG_EXITING, nullptr);
    return row;
}

int wait_operator_decision()
{
    CControl& control = WaitingControl();
    EnterErrorOnBoard(control, kCauseFiducialError);
    for (;;)
    {
        switch (NextAnswer(control))
        {
        case kAnswerRetry:
            machine_link().SetStatusMachineInUse();
            return 1001;
        case kAnswerRework:
            return 1002;
        case kAnswerReleaseBoard:
            return 1010;
        default:
            break; // not a decision: wait on
        }
    }
}

bool post_progress(int current, int total)
{
    CTransmitQueue* pump = Pump();
    return pump && pump->PostProgress(current, total, 0);
}

bool post_progress_bar(int current, int total, int bar)
{
    CTransmitQueue* pump = Pump();
    return pump && pump->PostProgress(std::min(current, total), total, bar);
}

void post_randr_progress(int current, int total, double xStdDev, double yStdDev, double aStdDev,
                         double viewsPerSecond, int time, int eventType)
{
    if (CTransmitQueue* pump = Pump())
        pump->PostRandRProgress(current, total, xStdDev, yStdDev, aStdDev, viewsPerSecond, time,
                                eventType);
}

void post_component_fail(int error, const std::string& location, const std::string& partNumber)
{
    if (CTransmitQueue* pump = Pump())
        pump->PostComponentFail(error, location, partNumber);
}

bool post_system_error(int error)
{
    CTransmitQueue* pump = Pump();
    return pump && pump->PostSystemError(error);
}
