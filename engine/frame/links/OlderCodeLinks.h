#pragma once
// What the older code of the engine frame needs of higher subsystems: the
// board model and component library of the board description (installed by
// that subsystem when it starts), the XY table and load position of machine
// I/O, the host (GEM) link of results, and the results store. Until a
// subsystem installs its link every answer is empty (not available), never a
// made-up success; a status is the subsystem's own code.

#include "engine/frame/links/LinkSlot.h"

#include <optional>
#include <string>
#include <utility>

struct OlderBoardAccess
{
    virtual ~OlderBoardAccess() = default;
    virtual std::optional<std::pair<int, int>> BoardFiducial1() { return std::nullopt; }
    virtual std::optional<std::string> ViewFileName() { return std::nullopt; }
    virtual std::optional<int> SetViewFileName(const std::string& /*name*/) { return std::nullopt; }
    virtual std::optional<int> LoadAllData() { return std::nullopt; }
    virtual std::optional<int> PutNames() { return std::nullopt; }
    virtual std::optional<int> LoadSupplementaryDatabase(const std::string& /*path*/)
    {
        return std::nullopt;
    }
    virtual std::optional<int> SaveComponentLibrary() { return std::nullopt; }
    virtual std::optional<int> MakeViewFromPlacement(const std::string& /*name*/)
    {
        return std::nullopt;
    }
    virtual std::optional<int> UpdateCadRemakeFile() { return std::nullopt; }
    virtual bool ViewGenerationQuiet() { return false; }
    virtual std::optional<int> SetTopside(int /*flag*/) { return std::nullopt; }
    // The component library's answers for the interface objects.
    virtual std::optional<int> SelectDeviceType(const std::string& /*type*/)
    {
        return std::nullopt;
    }
    // THRESH 97-102 and offset limits 28, 29 of the current type.
    virtual std::optional<int> CurrentTypeThresholds(int* /*values8*/) { return std::nullopt; }
    virtual std::optional<int> BoardRowCount() { return std::nullopt; }
};

struct StageLink
{
    virtual ~StageLink() = default;
    virtual std::optional<int> Location(int* /*x*/, int* /*y*/) { return std::nullopt; }
    virtual std::optional<int> Origin(int* /*x*/, int* /*y*/) { return std::nullopt; }
    virtual std::optional<int> MoveAbsolute(int /*x*/, int /*y*/) { return std::nullopt; }
    virtual std::optional<int> WaitForTable() { return std::nullopt; }
    virtual std::optional<int> Disable() { return std::nullopt; }
    // Clears the screen, shows the centre cross-hair and checks the frame store.
    virtual std::optional<int> PrepareLoadView() { return std::nullopt; }
    virtual std::optional<int> LogEvent(const std::string& /*text*/) { return std::nullopt; }
    virtual std::optional<int> SetStatus(int /*status*/) { return std::nullopt; }
    virtual std::optional<int> ResetOutputsAfterBoard() { return std::nullopt; }
    virtual std::optional<int> SetOutputBaseState(int /*state*/) { return std::nullopt; }
    virtual void ClearSoftStop() {}
    // Re-initialises the XY table (re-initialise with 1, initialise, then
    // the table's accelerations and speeds again).
    virtual std::optional<int> ReinitialiseTable() { return std::nullopt; }
};

struct HostLink
{
    virtual ~HostLink() = default;
    // A host link is there (the one installed answers true).
    virtual bool Installed() { return false; }
    virtual bool RemoteControl() { return false; }
    virtual std::optional<int> SendText(int /*message*/, const std::string& /*text*/,
                                        int /*timeoutMs*/)
    {
        return std::nullopt;
    }
    virtual std::optional<int> SendBoardType(const std::string& /*name*/) { return std::nullopt; }
    virtual std::optional<int> SaveLotIdIfEnabled() { return std::nullopt; }
    // Waits while the host link keeps being served; without a host link the
    // engine's (injectable) clock sleeps.
    virtual void ServicedWait(int milliseconds);
};

struct ResultsLookupLink
{
    virtual ~ResultsLookupLink() = default;
    virtual bool StoreExists() { return false; }
    virtual int StoreCount() { return 0; }
    virtual std::optional<std::string> StoreName(int /*index*/) { return std::nullopt; }
    virtual int OlderComponentCount() { return 0; }
    // Inspection reports are on (their writer exists and is active).
    virtual bool ReportWriterActive() { return false; }
};

// The yes/no questions of the older console: by default the console input's
// (ConsoleInput.h), which answers yes in the engine.
struct OlderQuestions
{
    virtual ~OlderQuestions() = default;
    virtual bool AskYesNo(const std::string& question);
};

OlderBoardAccess& older_board_access();
LinkInstallation<OlderBoardAccess> install_older_board_access(OlderBoardAccess& access);
StageLink& stage_link();
LinkInstallation<StageLink> install_stage_link(StageLink& link);
HostLink& host_link();
LinkInstallation<HostLink> install_host_link(HostLink& link);
ResultsLookupLink& results_lookup_link();
LinkInstallation<ResultsLookupLink> install_results_lookup_link(ResultsLookupLink& link);
OlderQuestions& older_questions();
LinkInstallation<OlderQuestions> install_older_questions(OlderQuestions& questions);
