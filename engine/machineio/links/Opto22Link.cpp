/*
 * Holds the OPTO22 link's slot and gives the older code plain functions over it. Names pass from C
 * strings to std::string, and empty optionals become fixed fallback values.
 */
#include "engine/machineio/links/Opto22Link.h"

#include "engine/frame/log/Log.h"

namespace
{

constinit LinkSlot<Opto22Link> opto22Slot;

void NotConfigured(const char* operation)
{
    LogMessage(operation, "inspection", LOG_LEVEL_GENERAL, LOG_NEITHER, "%s",
               "OPTO22 I/O not configured");
}

} // namespace

Opto22Link& opto22_link()
{
    return opto22Slot.Get();
}

LinkInstallation<Opto22Link> install_opto22_link(Opto22Link& link)
{
    return opto22Slot.Install(link);
}

int opto_set_output(const char* name, int value)
{
    // A null name becomes an empty one, since a std::string must not be built from a null pointer.
    if (!opto22_link().SetOutput(name ? name : "", value))
        NotConfigured("opto_set_output");
    // The requested value comes back even when nothing was switched.
    return value;
}

int set_ring_lights(int mask)
{
    // A link's -1 for a missing light mode is a real answer and passes through unlogged, while an
    // empty one is logged and becomes 0.
    const std::optional<int> switched = opto22_link().SetRingLights(mask);
    if (!switched)
        NotConfigured("set_ring_lights");
    return switched.value_or(0);
}

int set_lights(int mask)
{
    const std::optional<int> switched = opto22_link().SetLights(mask);
    if (!switched)
        NotConfigured("set_lights");
    return switched.value_or(0);
}

std::string get_lights_on_text()
{
    return opto22_link().LightsOnText().value_or("No lights on");
}

void set_lighting_controller_present(int flag)
{
    // The call below returns nothing to test, so the slot itself is asked.
    if (!opto22Slot.Find())
        NotConfigured("set_lighting_controller_present");
    opto22_link().SetLightingControllerPresent(flag);
}

void opto_set_state_bits(int bits)
{
    opto22_link().SetStateBits(bits);
}

void opto_set_base_state(int state)
{
    opto22_link().SetBaseState(state);
}

void opto_reset_outputs()
{
    opto22_link().ResetOutputs();
}

int opto_read_input(const char* name)
{
    return opto22_link().ReadInput(name ? name : "").value_or(-1);
}

int opto_cached_input(const char* name)
{
    return opto22_link().CachedInput(name ? name : "").value_or(-1);
}

int opto_read_port0()
{
    // A port that really reads 0 looks the same.
    return opto22_link().ReadPort0().value_or(0);
}

bool opto_has_name(const char* name)
{
    return opto22_link().HasName(name ? name : "");
}
