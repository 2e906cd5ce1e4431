/*
 * Holds the default behaviour of CommandServices and the slot through which an owner puts its own
 * object in place. The defaults let a command be called before an owner exists: actions only log
 * that their feature is off, and queries return a neutral value. Callers reach the services
 * through command_services(), and owners enter through install_command_services().
 */
#include "engine/results/commands/CommandServices.h"

#include "engine/results/ResultsLog.h"

#include <atomic>

namespace
{
// constinit guarantees that the slot is set up before any dynamic initialisation runs, so a static
// object's constructor elsewhere can already use it.
constinit LinkSlot<CommandServices> theCommandServicesSlot;
} // namespace

bool CommandServices::BoardScanRunning()
{
    return false;
}
int CommandServices::SoftStopState()
{
    // 0 is the waiting-for-boards state, so the default never reports a requested stop.
    return 0;
}
void CommandServices::SoftStopCommand(int)
{
    // The state argument is unnamed because the default ignores it; an override receives it.
    KYV_RESULTS_OFF_ONCE("the soft stop is");
}
void CommandServices::ReloadComponentDatabase()
{
    KYV_RESULTS_OFF_ONCE("the component database reload is");
}
void CommandServices::LoadDatabaseFiles(const std::string&)
{
    KYV_RESULTS_OFF_ONCE("the wildcard database load is");
}
void CommandServices::TakeSnapshot()
{
    KYV_RESULTS_OFF_ONCE("the system snapshot is");
}
void CommandServices::SetXyAccelerations(const std::string&, const std::string&)
{
    KYV_RESULTS_OFF_ONCE("the XY acceleration setting is");
}
void CommandServices::AlternativePartTypes(const std::vector<std::string>&)
{
    KYV_RESULTS_OFF_ONCE("the alternative part types are");
}
void CommandServices::RunCpkTest(int)
{
    KYV_RESULTS_OFF_ONCE("the CpK test is");
}
void CommandServices::ClearCpkRecords()
{
    KYV_RESULTS_OFF_ONCE("the CpK records are");
}
void CommandServices::LoadDatabaseUpdate(const std::string&)
{
    KYV_RESULTS_OFF_ONCE("the database update is");
}
void CommandServices::FeedFalseFailLine(const std::string&, bool)
{
    KYV_RESULTS_OFF_ONCE("the false-fail samples are");
}
int CommandServices::FeedFalseFailImage(const std::string&, bool)
{
    KYV_RESULTS_OFF_ONCE("the false-fail image samples are");
    // 0 lies in the below-1 range that means the image could not be read, so the caller is not
    // told of samples nobody took.
    return 0;
}
void CommandServices::RunRrStudy(const std::string&)
{
    KYV_RESULTS_OFF_ONCE("the scripted repeatability study is");
}
void CommandServices::RunRrTest(int)
{
    KYV_RESULTS_OFF_ONCE("the repeatability test is");
}
void CommandServices::InsertCommandValue(const std::string&, int)
{
    KYV_RESULTS_OFF_ONCE("the command value list is");
}
void CommandServices::InstallBoardDatabase(const std::string&, const std::string&)
{
    KYV_RESULTS_OFF_ONCE("the board database install is");
}

// Asks the slot at each call, so callers should not keep the reference across an installation.
CommandServices& command_services()
{
    return theCommandServicesSlot.Get();
}
LinkInstallation<CommandServices> install_command_services(CommandServices& services)
{
    return theCommandServicesSlot.Install(services);
}
