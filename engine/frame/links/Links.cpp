// The slots of the frame's links to higher subsystems.

#include "engine/frame/links/ControlLinks.h"
#include "engine/frame/links/CrashLogLink.h"
#include "engine/frame/links/InspectionUnitLink.h"
#include "engine/frame/links/OlderCodeLinks.h"
#include "engine/frame/log/ConsoleInput.h"
#include "platform/time/Clock.h"

#include <algorithm>
#include <chrono>

namespace
{

// Constant initialisation leaves each slot null before any dynamic initialiser runs, so a static
// object in another source file can already ask or install without depending on start-up order.
constinit LinkSlot<MachineLink> machineSlot;
constinit LinkSlot<ControlServicesLink> servicesSlot;
constinit LinkSlot<OlderBoardAccess> boardSlot;
constinit LinkSlot<StageLink> stageSlot;
constinit LinkSlot<HostLink> hostSlot;
constinit LinkSlot<ResultsLookupLink> resultsSlot;
constinit LinkSlot<OlderQuestions> questionSlot;
constinit LinkSlot<CrashLogLink> crashLogSlot;
constinit LinkSlot<InspectionUnitLink> unitSlot;

} // namespace

// The choice between installed and base link is made at this call; a caller that stores the
// reference keeps asking the same object after a later installation or removal.
MachineLink& machine_link()
{
    return machineSlot.Get();
}

// The caller must keep the returned handle: its destructor puts the previous link back, so
// dropping it at once undoes the installation.
LinkInstallation<MachineLink> install_machine_link(MachineLink& link)
{
    return machineSlot.Install(link);
}

ControlServicesLink& control_services_link()
{
    return servicesSlot.Get();
}

LinkInstallation<ControlServicesLink> install_control_services_link(ControlServicesLink& link)
{
    return servicesSlot.Install(link);
}

OlderBoardAccess& older_board_access()
{
    return boardSlot.Get();
}
LinkInstallation<OlderBoardAccess> install_older_board_access(OlderBoardAccess& access)
{
    return boardSlot.Install(access);
}
StageLink& stage_link()
{
    return stageSlot.Get();
}
LinkInstallation<StageLink> install_stage_link(StageLink& link)
{
    return stageSlot.Install(link);
}
// Base answer when no host link overrides it: nothing is serviced during the sleep. A negative
// time counts as none, so -5 sleeps 0 ms and 250 sleeps 250 ms.
void HostLink::ServicedWait(int milliseconds)
{
    kyv::timing::SleepFor(std::chrono::milliseconds(std::max(milliseconds, 0)));
}
HostLink& host_link()
{
    return hostSlot.Get();
}
LinkInstallation<HostLink> install_host_link(HostLink& link)
{
    return hostSlot.Install(link);
}
ResultsLookupLink& results_lookup_link()
{
    return resultsSlot.Get();
}
LinkInstallation<ResultsLookupLink> install_results_lookup_link(ResultsLookupLink& link)
{
    return resultsSlot.Install(link);
}
bool OlderQuestions::AskYesNo(const std::string& question)
{
    return console_input().AskYesNo(question);
}

OlderQuestions& older_questions()
{
    return questionSlot.Get();
}
LinkInstallation<OlderQuestions> install_older_questions(OlderQuestions& questions)
{
    return questionSlot.Install(questions);
}

CrashLogLink& crash_log_link()
{
    return crashLogSlot.Get();
}

LinkInstallation<CrashLogLink> install_crash_log_link(CrashLogLink& link)
{
    return crashLogSlot.Install(link);
}

// Before the unit installs itself this gives the shared base object, so both activity questions
// answer false and CameraView() is empty.
InspectionUnitLink& inspection_unit_link()
{
    return unitSlot.Get();
}

LinkInstallation<InspectionUnitLink> install_inspection_unit_link(InspectionUnitLink& link)
{
    return unitSlot.Install(link);
}
