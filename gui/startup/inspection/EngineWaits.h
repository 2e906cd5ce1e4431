#pragma once
// The bounded waits of the shared procedures for the engine: for the end of
// an asynchronous request and for a machine state. Window messages and
// engine events are processed while they wait. A wait ends early when the
// machine reports an emergency stop or an error in machine, and after the
// wait bound; either way the user is told and the caller gets false.
//
// The bound is the value "EngineWaitSeconds" of KT-4\GUISettings under the
// registry root (default 120 seconds).

namespace gui::General
{

// Seconds; at least 1.
int EngineWaitSeconds();

// Until an EvAsynchRequest clears asyncRequestPending.
bool WaitForAsyncRequest();
// Until systemState is the state.
bool WaitForEngineState(int state);

} // namespace gui::General
