// The ready control's calls into the surface references and the dynamic
// alignment: the references of each block, the row shift and completeness
// of each location, and each image's reference level.

#include "engine/inspection/readycontrol/BlockContext.h"
#include "engine/inspection/readycontrol/ReadyControl.h"

#include "engine/acquisition/UnitLog.h"

void ReadyControl::ComputeReferences(BlockContext& /*block*/)
{
    // The surface references are not available yet: no profile points are
    // taken and the tables stay empty.
}

ReadyControl::Completion ReadyControl::ApplyAlignShift(BlockContext& block, Location& /*location*/,
                                                       int /*index*/, ScanRoi& roi,
                                                       bool /*cameraView*/)
{
    // Without the alignment tables no row shift applies.
    return IsComplete(block, roi) ? Completion::Complete : Completion::Incomplete;
}

double ReadyControl::ReferenceLevelAt(BlockContext& /*block*/, const ScanRoi& /*roi*/)
{
    return 0.0;
}
