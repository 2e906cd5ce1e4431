#pragma once
// The lighting module's ball-bearing test, answered by the ring-light
// statistics.

#include "engine/lighting/links/OlderLightingNeighbours.h"

namespace kyv::lighting
{

class RingTestForLightingModule final : public OlderLightingNeighbours
{
public:
    std::optional<int> RingLightStatisticsTest() override;
};

} // namespace kyv::lighting
