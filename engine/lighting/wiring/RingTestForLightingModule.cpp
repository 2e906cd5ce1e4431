/*
 * Forwards the link's ring test call to ring_light_statistics_test, which returns after the last
 * light or a kill request.
 */
#include "engine/lighting/wiring/RingTestForLightingModule.h"

#include "engine/lighting/legacy/RingLightStatistics.h"

namespace kyv::lighting
{

std::optional<int> RingTestForLightingModule::RingLightStatisticsTest()
{
    return ring_light_statistics_test();
}

} // namespace kyv::lighting
