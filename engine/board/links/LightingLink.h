#pragma once
// What the board code needs of the lighting subsystem. Not available until
// that subsystem installs its link (the callers then skip what depends on it
// and log that the machine's light type is unknown).

#include "engine/frame/links/LinkSlot.h"

#include <optional>

struct LightingLink
{
    virtual ~LightingLink() = default;
    // true on paste machines (light type one).
    virtual std::optional<bool> IsLightTypeOne() const { return std::nullopt; }
    // 3 general, 6 paste, 9 post, 12 wave, ...
    virtual std::optional<int> CurrentApplication() const { return std::nullopt; }
    // The fiducial lighting of the older lighting modes: on, off, or as the
    // fiducial brightness setting requires. The lighting's own status.
    virtual std::optional<int> SetFiducialLightingOn() { return std::nullopt; }
    virtual std::optional<int> SetFiducialLightingOff() { return std::nullopt; }
    virtual std::optional<int> SetFiducialLightingAsNeeded() { return std::nullopt; }
};

LightingLink& lighting_link();
LinkInstallation<LightingLink> install_lighting_link(LightingLink& link);
