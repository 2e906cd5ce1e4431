// The OPTO22 module's ring lights, laser and lights-on text.

#include "engine/machineio/opto22/Opto22Module.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/machineio/links/BoardCycleLinks.h"

namespace
{

using Lock = std::lock_guard<std::recursive_mutex>;

constexpr std::size_t kLightsTextLimit = 180;

struct Light
{
    const char* name;
    const char* text;
    // When true, a light missing from the map is passed over and its text is left out as well.
    bool onlyWhenPresent;
};

// By mask bit 0-7.
const Light kLights[8] = {
    {"hor2d", "15, ", false},   {"yring30", "30, ", true}, {"xring45", "45, ", true},
    {"cring45", "45C, ", true}, {"zring60", "60, ", true}, {"ver2d", "70, ", false},
    {"leds", "80 Leds", false}, {"laser", "laser", false},
};

} // namespace

// With new lighting modes the link does the work and the mask is ignored. Otherwise the mask goes
// into the output shadows and the text is rebuilt from nothing: 0x41 gives "15, 80 Leds".
std::optional<int> Opto22Module::SetRingLights(int mask)
{
    Lock lock(mutex_);
    if (!configured_)
        return std::nullopt;
    RingLightingLink& lighting = ring_lighting_link();
    if (lighting.NewLightingModes())
    {
        int application = 0;
        int subMode = 0;
        int colour = 0;
        if (lighting.SendCurrentApplicationRing(application, subMode, colour))
            return 0;
        log_printf("New Lighting Mode Error: No Data found for App= %d  Sub Mode = %d DoCol= %d",
                   application, subMode, colour);
        return -1;
    }
    lightsText_.clear();
    const bool laserArray = older_config().laserArray != 0;
    for (int bit = 0; bit < 8; ++bit)
    {
        const Light& light = kLights[bit];
        if (light.onlyWhenPresent && !Present(light.name))
            continue;
        // Bit 7 is the laser, which is left alone unless the configuration has a laser array.
        if (bit == 7 && !laserArray)
            continue;
        const int on = (mask >> bit) & 1;
        SetShadowIfPresent(light.name, on);
        if (on && lightsText_.size() < kLightsTextLimit)
            lightsText_ = (lightsText_ + light.text).substr(0, kLightsTextLimit);
    }
    // Writes the whole port byte that holds leds, so shadow bits set above for lights on the same
    // port go out with it.
    SetOutput("leds", (mask >> 6) & 1);
    return mask;
}

// The mutex is held just to copy the flag and is released before the link is called. The
// controller path does not check the configured flag; SetRingLights does.
std::optional<int> Opto22Module::SetLights(int mask)
{
    bool controller = false;
    {
        Lock lock(mutex_);
        controller = newLightingController_;
    }
    if (controller)
    {
        ring_lighting_link().SetCurrentLightModeNumber(mask);
        return mask;
    }
    return SetRingLights(mask);
}

std::optional<std::string> Opto22Module::LightsOnText()
{
    Lock lock(mutex_);
    return lightsText_;
}

void Opto22Module::SetLightingControllerPresent(int flag)
{
    Lock lock(mutex_);
    newLightingController_ = flag != 0;
}
