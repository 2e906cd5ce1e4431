#pragma once
// What the older code of the engine frame needs of higher subsystems: the
// board model and component library of the board description (installed by
// that subsystem when it starts), the XY table and load position of machine
// I/O, the host (GEM) link of results, and the results store. Until a
// subsystem installs its link the operations report that they are not
// available (negative results or nullopt), never a made-up success.

#include <optional>
#include <string>
#include <utility>

constexpr int kOlderLinkNotAvailable = -1000;

struct OlderBoardAccess
{
    virtual ~OlderBoardAccess() = default;
    virtual std::optional<std::pair<int, int>> BoardFiducial1() { return std::nullopt; }
    virtual std::optional<std::string> ViewFileName() { return std::nullopt; }
    virtual int SetViewFileName(const std::string& /*name*/) { return kOlderLinkNotAvailable; }
    virtual int LoadAllData() { return kOlderLinkNotAvailable; }
    virtual int PutNames() { return kOlderLinkNotAvailable; }
    virtual int LoadSupplementaryDatabase(const std::string& /*path*/)
    {
        return kOlderLinkNotAvailable;
    }
    virtual int SaveComponentLibrary() { return kOlderLinkNotAvailable; }
    virtual int MakeViewFromPlacement(const std::string& /*name*/)
    {
        return kOlderLinkNotAvailable;
    }
    virtual int UpdateCadRemakeFile() { return kOlderLinkNotAvailable; }
    virtual bool ViewGenerationQuiet() { return false; }
    virtual int SetTopside(int /*flag*/) { return kOlderLinkNotAvailable; }
    // The component library's answers for the interface objects.
    virtual int SelectDeviceType(const std::string& /*type*/) { return kOlderLinkNotAvailable; }
    // THRESH 97-102 and offset limits 28, 29 of the current type.
    virtual int CurrentTypeThresholds(int* /*values8*/) { return kOlderLinkNotAvailable; }
    virtual int BoardRowCount() { return kOlderLinkNotAvailable; }
};

struct StageLink
{
    virtual ~StageLink() = default;
    virtual int Location(int* /*x*/, int* /*y*/) { return kOlderLinkNotAvailable; }
    virtual int Origin(int* /*x*/, int* /*y*/) { return kOlderLinkNotAvailable; }
    virtual int MoveAbsolute(int /*x*/, int /*y*/) { return kOlderLinkNotAvailable; }
    virtual int WaitForTable() { return kOlderLinkNotAvailable; }
    virtual int Disable() { return kOlderLinkNotAvailable; }
    // Clears the screen, shows the centre cross-hair and checks the frame store.
    virtual int PrepareLoadView() { return kOlderLinkNotAvailable; }
    virtual int LogEvent(const std::string& /*text*/) { return kOlderLinkNotAvailable; }
    virtual int SetStatus(int /*status*/) { return kOlderLinkNotAvailable; }
    virtual int ResetOutputsAfterBoard() { return kOlderLinkNotAvailable; }
    virtual int SetOutputBaseState(int /*state*/) { return kOlderLinkNotAvailable; }
    virtual void ClearSoftStop() {}
};

struct HostLink
{
    virtual ~HostLink() = default;
    virtual bool RemoteControl() { return false; }
    virtual int SendText(int /*message*/, const std::string& /*text*/, int /*timeoutMs*/)
    {
        return kOlderLinkNotAvailable;
    }
    virtual int SendBoardType(const std::string& /*name*/) { return 0; }
    virtual int SaveLotIdIfEnabled() { return kOlderLinkNotAvailable; }
    virtual bool ReportWriterActive() { return false; }
};

struct ResultsLookupLink
{
    virtual ~ResultsLookupLink() = default;
    virtual bool StoreExists() { return false; }
    virtual int StoreCount() { return 0; }
    virtual std::optional<std::string> StoreName(int /*index*/) { return std::nullopt; }
    virtual int OlderComponentCount() { return 0; }
    virtual bool InspectionUnitActive() { return false; }
};

// The yes/no questions and key reads of the older console (mute in the
// engine: questions answer yes).
struct OlderQuestions
{
    virtual ~OlderQuestions() = default;
    virtual bool AskYesNo(const std::string& /*question*/) { return true; }
};

OlderBoardAccess& older_board_access();
void install_older_board_access(OlderBoardAccess* access);
StageLink& stage_link();
void install_stage_link(StageLink* link);
HostLink& host_link();
void install_host_link(HostLink* link);
ResultsLookupLink& results_lookup_link();
void install_results_lookup_link(ResultsLookupLink* link);
OlderQuestions& older_questions();
void install_older_questions(OlderQuestions* questions);
