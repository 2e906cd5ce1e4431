#include "engine/inspection/legacy/board/ScanEngineLinks.h"

#include "engine/inspection/legacy/board/BoardEntry.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ViewScan.h"

std::optional<int> BoardScanRunLink::SetTopside(int flag)
{
    set_topside(flag);
    return 0;
}

std::optional<bool> BoardScanRunLink::LocalFiducialsActive()
{
    return std::nullopt;
}

std::optional<int> BoardScanRunLink::LastFiducialPanel()
{
    return std::nullopt;
}

std::optional<int> BoardScanRunLink::LocalFiducialCount()
{
    return std::nullopt;
}

std::optional<int> BoardScanRunLink::RequestRedoLighting()
{
    request_redo_lighting();
    return 0;
}

std::optional<int> BoardCycleRunLink::InspectBoard()
{
    ScanThreadClaim claim(scan_context());
    return inspect_board();
}

bool BoardCycleRunLink::FiducialFailure()
{
    return false;
}

int BoardCycleRunLink::AbortState()
{
    return get_abort_state();
}

bool BoardCycleRunLink::AbortedForBadBarcode()
{
    return get_bad_barcode_flag() != 0;
}

void BoardCycleRunLink::SendInspectionFinishedEvents()
{
    ::SendInspectionFinishedEvents();
}
