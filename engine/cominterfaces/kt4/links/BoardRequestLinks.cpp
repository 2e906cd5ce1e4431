// The board requests' links and their "feature off" answers, each logged
// once per process.

#include "engine/cominterfaces/kt4/links/BoardRequestLinks.h"

#include "engine/frame/links/FeatureOff.h"
#include "engine/frame/log/Log.h"
#include "engine/results/legacy/LocationResults.h"

#include <atomic>

namespace
{

constinit LinkSlot<BoardRequestLinks> slot;

#define FEATURE_OFF(what) KYV_FEATURE_OFF("IKT4", "requests", what)

} // namespace

BoardRequestLinks& board_request_links()
{
    return slot.Get();
}

LinkInstallation<BoardRequestLinks> install_board_request_links(BoardRequestLinks& links)
{
    return slot.Install(links);
}

void BoardRequestLinks::RunRRTest(int)
{
    // Logged on every request: the operator asked for a study that does not run.
    LogMessage("IKT4", "requests", LOG_LEVEL_GENERAL, LOG_NEITHER,
               "Repeatability test not built: nothing run");
}

void BoardRequestLinks::RRStudyFromFiles(const std::string&)
{
    LogMessage("IKT4", "requests", LOG_LEVEL_GENERAL, LOG_NEITHER,
               "Repeatability study not built: nothing run");
}

void BoardRequestLinks::SetFiducialLocation(bool)
{
    FEATURE_OFF("fiducial location switch");
}

void BoardRequestLinks::SetDatabaseEditor(bool)
{
    FEATURE_OFF("database editor flag");
}

std::optional<bool> BoardRequestLinks::OffsetReportUnitRun()
{
    FEATURE_OFF("offset report");
    return std::nullopt;
}

void BoardRequestLinks::SetResultsDump(bool)
{
    FEATURE_OFF("results dump");
}

void BoardRequestLinks::InspectAllLists(InspectAllResults& lists)
{
    get_inspect_all_results(lists);
}
