#pragma once
// MachineBusyState: one conveyor rail's busy state, turning board and
// inspection events into the "Good Board", "Bad Board", "Stop Boards
// Loading" and unclamp outputs and the GUI's board-ready events. Both rails'
// machines share one process-wide mutex; every read and change of a state
// or result flag happens under it.
//
// States: 0 not initialised, 1 idle, 2 board ready for inspection,
// 3 operation in progress, 4 result signalled, 5 board held for review.
// Events: 0 start, 1 board arrived, 2 board left, 3 operation started,
// 4 operation finished, 5 end of the board (signal the result), 6 hold the
// board for review.

#include "engine/frame/startup/ProcessObjects.h"

class MachineBusyState
{
public:
    // `notifier` (kept) defaults to the engine's machine-control notifier.
    explicit MachineBusyState(int rail, MachineControlNotifierInterface* notifier = nullptr);

    // The transition for `event`; the state afterwards.
    int HandleEvent(int event);
    int State() const;
    int ResultFlag() const;
    // State 3.
    bool IsActive() const;
    bool IsState2() const;
    // The result flag: 1 good, 2 bad.
    void SetFlag1();
    void SetFlag2();
    int Rail() const { return rail_; }
    // The tick count of the last result signal (0 after idle).
    unsigned long LastSignalTicks() const;

private:
    void EnterIdle();
    void EnterBoardReady(bool resetOutputs);
    void SignalResult();
    void Finish();

    const int rail_;
    MachineControlNotifierInterface& notifier_;
    int state_ = 0;
    int resultFlag_ = 0;
    unsigned long signalTicks_ = 0;
};

// Event 0 to both rails' machines; false when that fails.
bool InitialiseMachineBusyStates(MachineBusyState& rail1, MachineBusyState& rail2);
