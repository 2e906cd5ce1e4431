// The known-bad panel test of the view scan.

#include "engine/inspection/legacy/board/ViewScan.h"

#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/board/ScanSteps.h"
#include "engine/inspection/legacy/board/links/CadPairLink.h"
#include "engine/inspection/legacy/board/links/ViewRoadLink.h"

#include "engine/board/legacy/geometry/BlockSkip.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/machineio/wrappers/MachineIOWrappers.h"

#include <algorithm>

// Counts the nonzero entries in the n blocks that start at min_block_number(). The log calls read
// list[0] to list[5] whatever n is, so the list needs at least six entries.
int number_of_bad_panels(const int* list, int n)
{
    const int min = min_block_number();
    SCAN_LOG("number_of_bad_panels",
             "About to test for bad panels: Max= %d, Min=%d, [%d %d %d %d %d %d]", n, min, list[0],
             list[1], list[2], list[3], list[4], list[5]);
    SCAN_LOG("number_of_bad_panels",
             "About to test for bad panels: max_bad_panels = %d, Min =%d, [%d %d %d %d %d %d]", n,
             min, list[0], list[1], list[2], list[3], list[4], list[5]);
    // The table has kKnownBadEntries entries: a count or a first block
    // beyond it tests only what is there.
    const int first = std::clamp(min, 0, kKnownBadEntries);
    // With min 1 and n 4 the loop covers entries 1 to 4; a negative n is taken as 0 and leaves the
    // range empty.
    const int last = std::clamp(first + std::max(n, 0), first, kKnownBadEntries);
    int total = 0;
    for (int i = first; i < last; ++i)
        if (list[i] != 0)
            ++total;
    SCAN_LOG("number_of_bad_panels", "Bad Panels: total = %d", total);
    return total;
}

// The limit test shared by both scan paths: -3 (with the board counted as
// inspected for the line signals) at the limit, else 0.
int bad_panel_limit_reached()
{
    PanelState& panels = scan_context().panels;
    const auto held = lock_known_bad_panels();
    const int bad = number_of_bad_panels(panels.knownBad.data(), panels.maxBadPanels);
    // A threshold of 3 lets 2 bad panels pass and stops at 3; a threshold of 0 is reached without
    // a bad panel.
    if (bad < panels.badPanelsThreshold)
        return 0;
    const int allowed = panels.badPanelsThreshold - 1;
    SCAN_LOG("new_scan_views", "Bad Panel failure: %d bad, %d allowed: returning -3", bad, allowed);
    SCAN_LOG("new_scan_views", "Bad Panel failure: %d bad, %d allowed: aborting", bad, allowed);
    note_view_inspected();
    return -3;
}

void apply_known_bad_panels()
{
    ScanContext& c = scan_context();
    PanelState& panels = c.panels;
    ViewRoadLink& road = view_road_link();
    const auto held = lock_known_bad_panels();
    const int autoBadPanel = older_config().autoBadPanel;
    // Outside this mode the table is used as it stands, with neither a check nor a reset.
    if (panels.modeKnownPanels == 0)
    {
        road.GenerateViewTableFromKnownBadPanels(c_view);
        return;
    }
    // With autoBadPanel 0 the link is not asked; that case and an answer of 0 both leave before
    // the view table is generated.
    const int check = autoBadPanel != 0 ? cad_pair_link().OkToCheckBadPanels() : 0;
    if (check == 0)
    {
        init_all_known_bad_panels();
        return;
    }
    // Answer 2 takes the barcode's panel at whatever nonzero autoBadPanel; other answers check the
    // panels only above 1, so level 1 goes on with the present table.
    if (check == 2)
    {
        set_bad_panel_from_barcode(panels.knownBad.data(), cad_pair_link().BadPanelFromBarcode());
    }
    else if (autoBadPanel > 1)
    {
        // bad_panel_limit_reached later tests this many blocks.
        panels.maxBadPanels = check_bad_panels(panels.knownBad.data());
        SCAN_LOG("new_scan_views", "bad panels checked: %d", panels.maxBadPanels);
    }
    road.GenerateViewTableFromKnownBadPanels(c_view);
}

// The table must be brought up to date before it is counted. Each step takes the lock for itself,
// so do not hold it around both.
int check_bad_panel_limit()
{
    apply_known_bad_panels();
    return bad_panel_limit_reached();
}
