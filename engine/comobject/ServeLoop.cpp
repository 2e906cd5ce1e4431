/*
 * Blocks the caller until the idle monitor, a lost bus or the optional kill event wakes it, then
 * shuts down on the caller's own thread.
 */
#include "engine/comobject/ServeLoop.h"

#include "platform/kernel/Event.h"

ServeEnd ServeUntilEnd(EngineServer& server, ServerModule& module, kyv::kernel::SharedEvent* kill,
                       const std::function<void()>& onEnding, std::chrono::milliseconds callLimit)
{
    kyv::kernel::Event quit(kyv::kernel::EventReset::Manual);
    module.StartMonitor([&quit] { quit.Set(); });
    // A bus that has gone ends the serving too: no client can reach us.
    if (kill)
    {
        const auto woken =
            kyv::kernel::WaitAny({kill, &quit, &server.BusLost()}, kyv::kernel::kInfinite);
        if (woken.status == kyv::kernel::WaitStatus::Signalled && woken.index == 0)
            kill->Reset();
    }
    else
    {
        kyv::kernel::WaitAny({&quit, &server.BusLost()}, kyv::kernel::kInfinite);
    }
    // The monitor's callback refers to the local quit event, so its thread has to be joined before
    // this function returns.
    module.StopMonitor();
    if (onEnding)
        onEnding();
    return server.Close(callLimit) ? ServeEnd::Closed : ServeEnd::CallsStillRunning;
}
