/*
 * Owns the one process-wide context of the component algorithms and its return to start-up values.
 */
#include "engine/components/context/ComponentContext.h"

#include "engine/inspection/legacy/board/ScanContext.h"

#include <cassert>

namespace kyv::components
{

// Assigned member by member, since the atomic flag makes the class non-assignable; a new member
// needs its own line here.
void ComponentContext::Reset()
{
    errorBoxes = ErrorBoxList{};
    labelRun = LabelRun{};
    componentBox = PixelBox{};
    rowRegisters = PixelBox{};
    localOffsets = LocalOffsetTable{};
    soicPitch = 100;
    soicLocalOffsets = {};
    soicPass = 0;
    localOffsetsReload = true;
    soicProfiles.Free();
    featureFinder = FeatureFinderState{};
    joints = JointInspectionState{};
}

ComponentContext& component_context()
{
    static ComponentContext context;
    return context;
}

ComponentContext& scan_thread_components()
{
    assert(scan_context().OnScanThread());
    return component_context();
}

} // namespace kyv::components
