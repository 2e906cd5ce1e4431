#include "engine/machineio/links/MachineControlLink.h"

#include "platform/kernel/NamedObjects.h"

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

constinit LinkSlot<MachineControlLink> controlSlot;

} // namespace

bool MachineControlLink::EmergencyStopActive()
{
    return NamedEventState(kEmergencyStopEvent) == 0;
}

bool MachineControlLink::KillRequested()
{
    return NamedEventState(kKillRequestEvent) == 1;
}

MachineControlLink& machine_control_link()
{
    return controlSlot.Get();
}

LinkInstallation<MachineControlLink> install_machine_control_link(MachineControlLink& link)
{
    return controlSlot.Install(link);
}
