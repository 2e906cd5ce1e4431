// The board cycle of a machine on an OPTO22 line: wait, inspect, decide
// good or bad, signal the next machine and clear; the timed base state and
// board sampling. Waits and the inspection run outside the module's lock.

#include "engine/machineio/opto22/Opto22Module.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/legacy/OperatorScreen.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/Log.h"
#include "engine/machineio/links/BoardCycleLinks.h"
#include "engine/machineio/links/StageServicesLink.h"
#include "engine/machineio/status/MachineBusyState.h"
#include "engine/machineio/status/ProcessStates.h"
#include "engine/machineio/wrappers/MachineIOWrappers.h"

#include <chrono>

namespace
{

using Lock = std::lock_guard<std::recursive_mutex>;

constexpr int kReverse = 16;
constexpr int kInspecting = 64;
constexpr int kFailed = 128;
// 0x60 is kInspecting (64) plus bit 32, the bit ResetOutputs also toggles.
constexpr int kFinishedAndInspecting = 0x60;
// 0x70 adds kReverse (16) to kFinishedAndInspecting.
constexpr int kAllHandshakes = 0x70;

} // namespace

bool Opto22Module::BoardFailed()
{
    // One bad item is enough, and so is a fiducial failure with no bad items. The
    // neverFailDownstream setting is not looked at here; BoardCycle applies it itself.
    return board_inspection_run_link().FiducialFailure() || board_results_link().BadItems() > 0;
}

void Opto22Module::SetRailResults(bool good)
{
    // Both rails get the same result, and a rail without a busy state is passed over.
    for (int rail = 1; rail <= 2; ++rail)
        if (MachineBusyState* busy = engine_busy_state(rail))
            good ? busy->SetFlag1() : busy->SetFlag2();
}

void Opto22Module::SleepSeconds(double seconds)
{
    stage_services_link().SleepSeconds(seconds);
}

void Opto22Module::SetOutputPendingFlag()
{
    Lock lock(mutex_);
    // Only records the request. BoardCycle uses it up when it sets the finished state, and
    // ResetOutputs drops it.
    reversePending_ = true;
}

// Completes the handshake that a soft stop left open in finishPending_. The work is split into two
// locked parts so that the wait between them does not hold the mutex, and the local copy of the
// flag carries the decision across.
void Opto22Module::ResetOutputs()
{
    bool pending = false;
    {
        Lock lock(mutex_);
        if (!configured_)
            return;
        pending = finishPending_ != 0;
        if (pending)
        {
            ToggleOutputByBit(32);
            const int failed = BoardFailed() ? kFailed : 0;
            // A failed board gives 128 + 96 = 224, or 128 + 112 = 240 with reversiblePlcControl.
            SetBaseState(failed | (older_config().reversiblePlcControl ? kAllHandshakes
                                                                       : kFinishedAndInspecting));
        }
    }
    if (pending && !machine_io_present())
        SleepSeconds(1);
    Lock lock(mutex_);
    if (pending)
        SetBaseState(kInspecting);
    finishPending_ = 0;
    reversePending_ = false;
}

int Opto22Module::TimedStateDue()
{
    Lock lock(mutex_);
    if (!configured_ || !timedActive_)
        return 0;
    const auto delay = std::chrono::milliseconds(older_config().digitalIoEndDelayMs);
    // With a delay of 500 ms, a call at 499 ms returns 0 and one at 500 ms sets the state.
    // timedActive_ is left set, since BoardCycle is what ends the timed period.
    if (kyv::timing::SteadyNow() < timedStart_ + delay)
        return 0;
    SetBaseState(kInspecting);
    return 1;
}

void Opto22Module::SetBoardSampling(bool on)
{
    Lock lock(mutex_);
    sampling_ = on;
    // Restarting the count makes the next board a sampled one.
    samplingCounter_ = 0;
}

void Opto22Module::SetSampleEveryN(int n)
{
    Lock lock(mutex_);
    // The lower limit of 1 keeps BoardSamplingDue from dividing by zero.
    sampleEveryN_ = n < 1 ? 1 : n;
}

int Opto22Module::BoardSamplingDue()
{
    Lock lock(mutex_);
    if (!sampling_ || sampleEveryN_ == 1)
        return 1;
    // With a setting of 3, successive calls give 1, 0, 0, 1. Each call advances the count, so ask
    // once per board and use BoardSkipped to read the answer again.
    return samplingCounter_++ % sampleEveryN_ == 0 ? 1 : 0;
}

bool Opto22Module::BoardSkipped()
{
    Lock lock(mutex_);
    return boardSkipped_;
}

int Opto22Module::RunAutoInspection()
{
    {
        Lock lock(mutex_);
        // The flag is set and cleared under short locks, so RunningOnAuto can answer from another
        // thread during the start delay and the inspection.
        autoRun_ = 1;
    }
    const int delay = older_config().startDelaySeconds;
    if (delay > 0)
        SleepSeconds(delay);
    board_inspection_run_link().InspectBoard();
    Lock lock(mutex_);
    autoRun_ = 0;
    return 0;
}

int Opto22Module::RunningOnAuto()
{
    Lock lock(mutex_);
    LogMessage("opto_runningonauto", "inspection", LOG_LEVEL_GENERAL, LOG_NEITHER, "AutoFlag = %d",
               autoRun_);
    return autoRun_;
}

// Returns 1 for good and 0 for bad. The neverFailDownstream setting wins over everything else;
// otherwise a board without fails must also have been inspected normally to count as good.
int Opto22Module::SetGoodOrBadSMEMA(bool noFail)
{
    if (older_config().neverFailDownstream)
    {
        log_printf("set_good_or_bad_SMEMA: force no fail enabled, setting good");
        return 1;
    }
    if (noFail && board_inspected_normally())
    {
        log_printf(
            "set_good_or_bad_SMEMA: no fails found & board inspected normally, setting good");
        return 1;
    }
    log_printf(noFail ? "set_good_or_bad_SMEMA: no fails found & board not inspected, setting bad"
                      : "set_good_or_bad_SMEMA: fails found, setting bad");
    return 0;
}

int Opto22Module::SetGoodBarcode(int n)
{
    Lock lock(mutex_);
    // -1 means the name has not been looked up yet. The lookup waits until the module is
    // configured, and its result is then kept.
    if (hasGoodBarcode_ == -1 && configured_)
        hasGoodBarcode_ = FindName("goodbarcode", false) >= 0 ? 1 : 0;
    LogMessage("set_goodbarcode", "inspection", LOG_LEVEL_GENERAL, LOG_NEITHER,
               "n = %d, has_gbc = %d", n, hasGoodBarcode_);
    // Only the lowest bit reaches the output, so 2 writes 0 and 3 writes 1, while the caller gets
    // n back unchanged.
    if (hasGoodBarcode_ == 1)
        SetOutput("goodbarcode", n & 1);
    LogMessage("set_goodbarcode", "inspection", LOG_LEVEL_GENERAL, LOG_NEITHER, "has_gbc = %d",
               hasGoodBarcode_);
    return n;
}

// Returns 0 when no inspection was run, 1 when a soft stop was found after the inspection and 2
// after a full cycle. The mutex is taken in stages and released around waits, the inspection and
// the results. It has to be recursive, because BoardSamplingDue locks it again while it is held
// here.
int Opto22Module::BoardCycle()
{
    const OlderConfigSettings& config = older_config();
    const bool mms = config.mmsMode != 0;
    bool softStop = false;
    {
        Lock lock(mutex_);
        if (!configured_)
            return 0;
        // Sampling is counted before the early returns. In this method a skipped board still goes
        // through RunAutoInspection, and only its DumpResultsData call is left out.
        boardSkipped_ = BoardSamplingDue() == 0;
        const int state = get_process_state();
        if (state == 6 || state == 7)
        {
            SetBaseState(0);
            if (mms)
                SetOutput("ok_to_run", 0);
            return 0;
        }
        if (mms)
            SetOutput("ok_to_run", 1);
        softStop = soft_stop_requested() != 0;
        // Leaves the finishing handshake to ResetOutputs.
        if (softStop)
            finishPending_ = 1;
    }
    if (softStop)
    {
        if (mms || config.dualLineLevel == 0)
            SleepSeconds(1);
        else
        {
            // The sleep gives the output pulse its length of one second; without it the signal
            // would drop at once.
            SetGoodBarcode(1);
            SleepSeconds(1);
            SetGoodBarcode(0);
        }
        return 0;
    }

    RunAutoInspection();

    BoardInspectionRunLink& run = board_inspection_run_link();
    BoardResultsLink& results = board_results_link();
    // Asked again because a stop may arrive during the inspection. The results are still written
    // and sent, but the rail results and finished events are left out.
    if (soft_stop_requested())
    {
        {
            Lock lock(mutex_);
            finishPending_ = 1;
            timedActive_ = false;
        }
        ConsolePrintf("Exiting In SOFT Stop\n ");
        results.DumpResultsData();
        results.SendGemBoardResults();
        reset_board_progress();
        return 1;
    }
    int failed = 0;
    bool skipped = false;
    {
        Lock lock(mutex_);
        failed = BoardFailed() && !config.neverFailDownstream ? kFailed : 0;
        int reverse = reversePending_ ? kReverse : 0;
        // Abort state 2 overrides a pending reverse request, so the configuration alone decides
        // the bit.
        if (run.AbortState() == 2)
            reverse = config.reversiblePlcControl ? kReverse : 0;
        reversePending_ = false;
        // A good board gives 96; a failed one with reverse gives 16 + 128 + 96 = 240.
        SetBaseState(reverse | failed | kFinishedAndInspecting);
        timedActive_ = true;
        // From here TimedStateDue may return the outputs to kInspecting while the results below
        // are still being handled.
        timedStart_ = kyv::timing::SteadyNow();
        // Copied under the lock because the results are handled after it is released.
        skipped = boardSkipped_;
    }
    if ((RunningOnAuto() || !run.FiducialFailure()) && !skipped)
        results.DumpResultsData();
    SetRailResults(SetGoodOrBadSMEMA(failed != kFailed) == 1);
    results.SendGemBoardResults();
    if (!run.AbortedForBadBarcode())
        run.SendInspectionFinishedEvents();
    reset_board_progress();
    Lock lock(mutex_);
    // Set whether or not the delay has run out, and clearing timedActive_ then stops TimedStateDue
    // from acting on this board.
    SetBaseState(kInspecting);
    timedActive_ = false;
    return 2;
}
