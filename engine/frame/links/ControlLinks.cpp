/*
 * Holds the installed machine and services links in atomic pointers, so that a caller on another
 * thread gets either an installed link or the default object.
 */
#include "engine/frame/links/ControlLinks.h"

#include <atomic>

namespace
{

MachineLink defaultMachine;
ControlServicesLink defaultServices;
std::atomic<MachineLink*> installedMachine{nullptr};
std::atomic<ControlServicesLink*> installedServices{nullptr};

} // namespace

MachineLink& machine_link()
{
    MachineLink* link = installedMachine.load();
    return link ? *link : defaultMachine;
}

// A null link puts callers back on defaultMachine.
void install_machine_link(MachineLink* link)
{
    installedMachine.store(link);
}

ControlServicesLink& control_services_link()
{
    ControlServicesLink* link = installedServices.load();
    return link ? *link : defaultServices;
}

void install_control_services_link(ControlServicesLink* link)
{
    installedServices.store(link);
}
