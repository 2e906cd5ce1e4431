/*
 * Routes the older code's calls to higher subsystems through file-local slots. Each accessor hands
 * out the installed link, or the slot's own default object while the pointer is null. Installing
 * and asking share only that pointer.
 */
#include "engine/frame/links/OlderCodeLinks.h"

namespace
{

template <class Link> struct Slot
{
    Link fallback;
    Link* installed = nullptr;
    Link& Get() { return installed != nullptr ? *installed : fallback; }
};

Slot<OlderBoardAccess> boardSlot;
Slot<StageLink> stageSlot;
Slot<HostLink> hostSlot;
Slot<ResultsLookupLink> resultsSlot;
Slot<OlderQuestions> questionSlot;

} // namespace

OlderBoardAccess& older_board_access()
{
    return boardSlot.Get();
}
// Null brings the default back. The slot does not own the link, so the installer keeps it alive
// until it is replaced.
void install_older_board_access(OlderBoardAccess* access)
{
    boardSlot.installed = access;
}
StageLink& stage_link()
{
    return stageSlot.Get();
}
void install_stage_link(StageLink* link)
{
    stageSlot.installed = link;
}
HostLink& host_link()
{
    return hostSlot.Get();
}
void install_host_link(HostLink* link)
{
    hostSlot.installed = link;
}
ResultsLookupLink& results_lookup_link()
{
    return resultsSlot.Get();
}
void install_results_lookup_link(ResultsLookupLink* link)
{
    resultsSlot.installed = link;
}
OlderQuestions& older_questions()
{
    return questionSlot.Get();
}
void install_older_questions(OlderQuestions* questions)
{
    questionSlot.installed = questions;
}
