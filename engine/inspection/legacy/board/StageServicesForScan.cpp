/*
 * Answers a fiducial move by passing the scan context's shared fiducial state to goto_fid.
 */
#include "engine/inspection/legacy/board/StageServicesForScan.h"

#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/fiducials/FiducialLocation.h"

std::optional<int> StageServicesForScan::GotoFiducial(int n)
{
    return goto_fid(scan_context().fiducials, n);
}
