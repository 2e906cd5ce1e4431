/*
 * Ends a reading thread on a kill request by throwing, after the first caller on the device has
 * run the shutdown.
 */
#include "engine/machineio/devices/BaseDigitalIO.h"

#include "engine/frame/control/Control.h"
#include "engine/frame/legacy/startup/OlderStartup.h"
#include "engine/frame/log/Log.h"
#include "engine/machineio/links/MachineControlLink.h"
#include "platform/kernel/NamedObjects.h"

void CBaseDigitalIO::CheckKillRequest()
{
    if (!machine_control_link().KillRequested())
        return;
    // The exchange lets exactly one caller through; others go straight to the throw without
    // waiting for it.
    if (!killConfirmed_.exchange(true))
    {
        LogMessage("CBaseDigitalIO::CheckKillRequest", "general", LOG_LEVEL_GENERAL, LOG_NEITHER,
                   "%s", "kill request seen while reading: shutting down the reading thread");
        quick_zqx_exit();
        if (auto confirm = kyv::kernel::OpenEvent("EvZqxKillConfirm"))
            confirm->Set();
    }
    throw CControl::WaitOutcome::Killed;
}
