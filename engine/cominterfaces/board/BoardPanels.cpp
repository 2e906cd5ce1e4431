// The IBoard methods on the board's panels: the known-bad marks a client
// sets and reads, the panels' results text, and the number of views an
// inspection visits.

#include "engine/cominterfaces/board/CIBoard.h"

#include "engine/frame/log/Log.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/views/KnownBadPanelViews.h"
#include "engine/inspection/legacy/views/ViewsTable.h"
#include "engine/results/legacy/barcodes/BoardBarcodes.h"

#include <algorithm>

namespace
{

constexpr int kLastClientPanel = 999;
constexpr char kBadPanel = 'X';
constexpr char kGoodPanel = '-';

bool ClientPanelInRange(int panel)
{
    return panel >= 0 && panel <= kLastClientPanel;
}

bool KnownBad(int panel)
{
    if (panel < 0 || panel >= kKnownBadEntries)
        return false;
    const auto held = lock_known_bad_panels();
    return scan_context().panels.knownBad[static_cast<std::size_t>(panel)] != 0;
}

} // namespace

int CIBoard::SkipPanel(int panel, bool skip)
{
    if (ClientPanelInRange(panel))
        set_known_bad_panel(panel, skip ? 1 : 0);
    return 0;
}

int CIBoard::IsPanelSkipped(int panel, bool* skipped)
{
    *skipped = ClientPanelInRange(panel) && KnownBad(panel);
    return 0;
}

int CIBoard::GetPanelResults(std::string* PanelResults)
{
    PanelResults->clear();
    const int last = std::min(get_max_panel(), kLastClientPanel);
    for (int panel = get_min_panel(); panel <= last; ++panel)
        PanelResults->push_back(KnownBad(panel) ? kBadPanel : kGoodPanel);
    return 0;
}

int CIBoard::SetPanelResults(const std::string& PanelResults)
{
    const int first = get_min_panel();
    const int last = std::min(get_max_panel(), kLastClientPanel);
    const auto held = lock_known_bad_panels(); // all of them or none seen by a run
    for (std::size_t i = 0; i < PanelResults.size(); ++i)
    {
        const long long panel = first + static_cast<long long>(i);
        if (panel > last)
            break;
        set_known_bad_panel(static_cast<int>(panel), PanelResults[i] == kBadPanel ? 1 : 0);
    }
    return 0;
}

int CIBoard::GetSetViewsPerInspection(int* viewsPerInspection, bool set)
{
    if (set && *viewsPerInspection != get_maximum_views())
    {
        // Below 1 the older code would ask on a console nobody answers.
        if (*viewsPerInspection < 1)
            LogMessage("GetSetViewsPerInspection", "general", LOG_LEVEL_GENERAL, LOG_NEITHER,
                       "%d views per inspection refused: the maximum stays %d", *viewsPerInspection,
                       get_maximum_views());
        else
            set_maximum_views(*viewsPerInspection);
    }
    *viewsPerInspection = get_maximum_views();
    return 0;
}
