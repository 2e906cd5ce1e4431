#pragma once
// What the older lighting code needs of the code above it besides the
// inspection run and the intensity calibration: the ring-light statistics
// test over a ball-bearing plate, whether the current fiducial type needs
// its alternative LEDs, and the colour mode given to every component type of
// the named class letters. The engine installs `LightingNeighboursForEngine`
// at its start; before that (a test without it) the caller logs that the
// answer is not available and does nothing.

#include "engine/frame/links/LinkSlot.h"

#include <optional>

namespace kyv::lighting
{

struct OlderLightingNeighbours
{
    virtual ~OlderLightingNeighbours() = default;
    virtual std::optional<int> RingLightStatisticsTest() { return std::nullopt; }
    virtual std::optional<bool> FiducialNeedsAlternativeLeds() { return std::nullopt; }
    // Letters "*": every class but "enpkhwlj"; a presence value above 10 is
    // set too.
    virtual std::optional<int> SetTypesColourMode(const char* /*letters*/, int /*mode*/,
                                                  int /*presence*/)
    {
        return std::nullopt;
    }
};

} // namespace kyv::lighting

kyv::lighting::OlderLightingNeighbours& older_lighting_neighbours();
LinkInstallation<kyv::lighting::OlderLightingNeighbours>
install_older_lighting_neighbours(kyv::lighting::OlderLightingNeighbours& link);
