/*
 * Connects area_coverage to the older road's dispatch for the object's lifetime: the constructor
 * installs a lambda that unpacks the box and ignores the return value, and the destructor empties
 * it.
 */
#include "engine/inspection/legacy/coverage/AreaCoverageForEngine.h"

#include "engine/inspection/legacy/algorithms/DispatchSteps.h"
#include "engine/inspection/legacy/coverage/AreaCoverage.h"

AreaCoverageForEngine::AreaCoverageForEngine()
{
    older_road_steps().areaCoverage = [](const std::string& name, const std::string& type, int ori,
                                         const DispatchBox& box, AlgResults& results)
    { area_coverage(name, type, ori, box.x1, box.y1, box.x2, box.y2, results); };
}

AreaCoverageForEngine::~AreaCoverageForEngine()
{
    older_road_steps().areaCoverage = {};
}
