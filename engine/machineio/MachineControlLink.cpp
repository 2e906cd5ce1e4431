/*
 * Gives access to machine status, emergency stop and kill request through a replaceable link,
 * whose default version uses the process state and two named events.
 */
#include "engine/machineio/MachineControlLink.h"

#include "engine/frame/legacy/OperatorScreen.h"
#include "platform/kernel/NamedObjects.h"

#include <atomic>

namespace
{

constexpr const char* kEmergencyStopEvent = "EvZqxEmergencyStop";
constexpr const char* kKillRequestEvent = "EvZqxKillRequest";

// The state of a named event of this process or, failing that, of one
// shared with other processes; nothing when neither exists.
int NamedEventState(const char* name)
{
    if (const auto event = kyv::kernel::OpenEvent(name))
        return event->IsSet() ? 1 : 0;
    if (const auto shared = kyv::kernel::OpenSharedEvent(name))
        return shared->IsSet() ? 1 : 0;
    return -1;
}

MachineControlLink defaultLink;
std::atomic<MachineControlLink*> installedLink{nullptr};

} // namespace

int MachineControlLink::MachineStatus()
{
    return get_process_state();
}

void MachineControlLink::SetMachineStatus(int status)
{
    set_machine_status(status);
}

bool MachineControlLink::EmergencyStopActive()
{
    // The stop is active while the event exists and is not set; a missing event gives -1 and
    // counts as no stop.
    return NamedEventState(kEmergencyStopEvent) == 0;
}

bool MachineControlLink::KillRequested()
{
    return NamedEventState(kKillRequestEvent) == 1;
}

MachineControlLink& machine_control_link()
{
    // Loaded once, so the null test and the use see the same pointer even if another thread
    // installs a link in between.
    MachineControlLink* link = installedLink.load();
    return link != nullptr ? *link : defaultLink;
}

void install_machine_control_link(MachineControlLink* link)
{
    // Only the pointer is kept, so the link must outlive its use; null brings back the default.
    installedLink.store(link);
}
