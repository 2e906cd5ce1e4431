#pragma once
// The older OPTO22 digital I/O code as the rest of the engine reaches it:
// named outputs and inputs from "data/opto_new.cfg", the board-state and
// base-state output bits, the light-tower lamps and their flashers, the ring
// lights by bit mask, the lights-on text and the flag that hands the light
// switching to the serial lighting controller. Until the OPTO22 code installs
// its link, OPTO22 I/O is not configured: nothing is switched, reads answer
// -1 (no such input) or 0 (the port), and the older functions below log
// "OPTO22 I/O not configured" where they would switch something.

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

    // The module is configured (the machine has an I/O module).
    virtual bool Configured() { return false; }
    // The board-state bits become `bits` and are written.
    virtual void SetStateBits(int /*bits*/) {}
    // The board-state bits are ANDed with `mask` and written.
    virtual void MaskStateBits(int /*mask*/) {}
    // The base state of the board-handling outputs.
    virtual void SetBaseState(int /*state*/) {}
    virtual void ResetOutputs() {}
    // The next output reset also clears the board-handling outputs.
    virtual void SetOutputPendingFlag() {}
    // The named input read now / as last read; nothing for a name not in
    // the map.
    virtual std::optional<int> ReadInput(const std::string& /*name*/) { return std::nullopt; }
    virtual std::optional<int> CachedInput(const std::string& /*name*/) { return std::nullopt; }
    // Input port 0 as read.
    virtual std::optional<int> ReadPort0() { return std::nullopt; }
    // The name is in the OPTO22 map.
    virtual bool HasName(const std::string& /*name*/) { return false; }
    // The light-tower lamps, set without writing the port, and their flasher
    // flags.
    virtual void SetLamp(int /*lamp*/, bool /*on*/) {}
    virtual void SetFlasher(int /*lamp*/, bool /*on*/) {}
};

// The light-tower lamps of the OPTO22 module.
enum Opto22Lamp : int
{
    kLampAlarm = 0,
    kLampGreen = 1,
    kLampRed = 2,
    kLampAmber = 3,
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
void opto_set_state_bits(int bits);
void opto_set_base_state(int state);
void opto_reset_outputs();
// -1 for an input not in the map (and while not configured).
int opto_read_input(const char* name);
int opto_cached_input(const char* name);
// 0 while not configured.
int opto_read_port0();
bool opto_has_name(const char* name);
