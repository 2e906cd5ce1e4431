// The board scan's answers to the board load's steps: the views counted
// again, the fiducial positions kept, the type offsets loaded, the omit list
// emptied, panel 1's fiducial offsets taken with a move to its fiducial and
// the fiducial file's maximum of views to inspect.

#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanEngineLinks.h"
#include "engine/inspection/legacy/board/ViewScan.h"
#include "engine/inspection/legacy/boardedits/OmitList.h"
#include "engine/inspection/legacy/fiducials/FiducialLocation.h"
#include "engine/inspection/legacy/offsets/TypeOffsets.h"
#include "engine/inspection/legacy/views/ViewsTable.h"

std::optional<int> BoardScanRunLink::RefreshViewCount()
{
    return refresh_view_count();
}

std::optional<int> BoardScanRunLink::SaveFiducialPositions()
{
    save_fiducial_positions(scan_context().fiducials);
    return 0;
}

// The load extends the table with the board's types itself when the file
// asks for it (its "e" line): a file that does not keeps the first-letter
// correction of the types it has no record of.
std::optional<int> BoardScanRunLink::LoadTypeOffsets()
{
    check_and_load_x_y_offsets();
    return 0;
}

std::optional<int> BoardScanRunLink::ClearOmitList()
{
    clear_omit_list();
    return 0;
}

std::optional<int> BoardScanRunLink::GotoFiducialOfPanel(int n, int panel)
{
    const ScanThreadClaim claim(scan_context());
    return goto_fid_of_panel(scan_context().fiducials, n, panel);
}

// The views table is made again for the new maximum and the scales file,
// which keeps it, saved.
std::optional<int> BoardScanRunLink::SetMaximumViews(int views)
{
    set_maximum_views(views);
    return 0;
}
