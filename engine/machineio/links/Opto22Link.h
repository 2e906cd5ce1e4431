#pragma once
// The older OPTO22 digital I/O code as the rest of the engine reaches it:
// named outputs from "data/opto_new.cfg", the ring lights by bit mask, the
// lights-on text and the flag that hands the light switching to the serial
// lighting controller. Until the OPTO22 code installs its link, OPTO22 I/O
// is not configured: nothing is switched, and the older functions below log
// "OPTO22 I/O not configured".

#include "engine/frame/links/LinkSlot.h"

#include <optional>
#include <string>

struct Opto22Link
{
    virtual ~Opto22Link() = default;
    // Sets or clears the named output; the value, or nothing while OPTO22 I/O
    // is not configured.
    virtual std::optional<int> SetOutput(const std::string& /*name*/, int /*value*/)
    {
        return std::nullopt;
    }
    // Switches the lights by bit mask (bit 0 hor2d ... bit 6 leds, bit 7 the
    // laser); the mask, -1 for a missing light mode, nothing while not
    // configured.
    virtual std::optional<int> SetRingLights(int /*mask*/) { return std::nullopt; }
    // set_ring_lights, or, while the lights belong to another engine unit,
    // the mask recorded as the current light mode.
    virtual std::optional<int> SetLights(int /*mask*/) { return std::nullopt; }
    // The lights switched on; nothing while not configured.
    virtual std::optional<std::string> LightsOnText() { return std::nullopt; }
    // From then on the older light switching goes to the lighting controller.
    virtual void SetLightingControllerPresent(int /*flag*/) {}
};

Opto22Link& opto22_link();
LinkInstallation<Opto22Link> install_opto22_link(Opto22Link& link);

// The older code's entries. Each logs "OPTO22 I/O not configured" and
// switches nothing while the link is not installed.
// The value.
int opto_set_output(const char* name, int value);
// The mask switched; 0 while not configured.
int set_ring_lights(int mask);
// The mask; 0 while not configured.
int set_lights(int mask);
// "No lights on" while not configured.
std::string get_lights_on_text();
void set_lighting_controller_present(int flag);
