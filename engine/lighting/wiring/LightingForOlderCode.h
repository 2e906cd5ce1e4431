#pragma once
// What the lighting subsystem answers to the code below it: the older
// start-up's light map and application name, the board code's light type
// and application, and the lighting answers of the older image functions.
// The engine program installs them.

#include "engine/board/links/LightingLink.h"
#include "engine/frame/links/OlderStartupLinks.h"
#include "engine/image/links/OlderImageLinks.h"

namespace kyv::lighting
{

class LightingStartupForFrame final : public OlderLightingStartup
{
public:
    std::optional<std::string> ApplicationName() override;
    int LoadLightMap() override;
};

class LightingForBoard final : public LightingLink
{
public:
    std::optional<bool> IsLightTypeOne() const override;
    std::optional<int> CurrentApplication() const override;
    std::optional<int> SetFiducialLightingOn() override;
    std::optional<int> SetFiducialLightingOff() override;
    std::optional<int> SetFiducialLightingAsNeeded() override;
};

// Only the lighting answers; the other owners' answers stay "not available"
// until they take this object's place with their own.
class LightingForOlderImage : public OlderImageServices
{
public:
    bool IsLightTypeTwo() override;
    std::optional<int> CurrentApplication() override;
};

} // namespace kyv::lighting
