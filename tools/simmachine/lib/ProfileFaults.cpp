/*
 * Checks a profile's fault settings and splits them by the process that will take them. Each text
 * is cut into device, knob and value, the device is looked up in a fixed table, and the table
 * entry's function pointer asks that simulator's own knob rows whether the knob exists. The
 * entry's Runs value then picks the destination list. The first bad setting ends the work, so a
 * caller gets either the complete result or none.
 */
#include "tools/simmachine/lib/ProfileFaults.h"

#include "platform/sim/camera/SimulatedCamera.h"
#include "platform/sim/grabber/SimulatedGrabber.h"
#include "platform/sim/knobs/EnvironmentFaults.h"
#include "platform/sim/lighting/SimulatedLightingController.h"
#include "platform/sim/motion/MotionSimulator.h"
#include "platform/sim/plc/SimulatedPlc.h"
#include "platform/sim/portboard/PortBoardSimulator.h"
#include "platform/sim/u500/U500Simulator.h"

#include <string_view>

namespace kyv::simmachine
{

namespace
{

using namespace kyv::sim;

// Picks the output form in SortProfileFaults; a new value needs its own case in the switch there,
// or its settings would be dropped without an error.
enum class Runs
{
    InEngine,
    Lighting,
    Plc,
};

struct Device
{
    std::string_view name;
    Runs runs;
    bool (*hasKnob)(std::string_view knob);
};

template <class Simulator> bool KnobOf(std::string_view knob)
{
    return HasKnob(Simulator::FaultKnobRows(), knob);
}

// The order does not matter, but the names do: they are the spelling accepted before the dot. The
// error text for an unknown device repeats them, so a device added here must be added there too.
const Device kDevices[] = {
    {"motion", Runs::InEngine, &KnobOf<MotionSimulator>},
    {"grabber", Runs::InEngine, &KnobOf<SimulatedGrabber>},
    {"camera", Runs::InEngine, &KnobOf<SimulatedCamera>},
    {"portboard", Runs::InEngine, &KnobOf<PortBoardSimulator>},
    {"u500", Runs::InEngine, &KnobOf<U500Simulator>},
    {"lighting", Runs::Lighting, &KnobOf<SimulatedLightingController>},
    {"plc", Runs::Plc, &KnobOf<SimulatedPlc>},
};

const Device* FindDevice(std::string_view name)
{
    for (const Device& device : kDevices)
        if (device.name == name)
            return &device;
    return nullptr;
}

} // namespace

std::optional<ProfileFaults> SortProfileFaults(const std::vector<std::string>& settings,
                                               std::string& error)
{
    ProfileFaults sorted;
    for (const std::string& text : settings)
    {
        const auto setting = SplitDeviceKnobSetting(text);
        // A ';' is refused even inside a value, because the engine's settings are joined with ';'
        // below and one setting would then read as two.
        if (!setting || text.find(';') != std::string::npos)
        {
            error = "not a fault setting <device>.<knob>=<value>: '" + text + "'";
            return std::nullopt;
        }
        const Device* device = FindDevice(setting->device);
        if (!device)
        {
            error = "no simulated device '" + std::string(setting->device) +
                    "' (motion, grabber, camera, portboard, u500, lighting, plc)";
            return std::nullopt;
        }
        if (!device->hasKnob(setting->knob))
        {
            error = std::string(setting->device) + ": " + UnknownKnobText(setting->knob);
            return std::nullopt;
        }
        const std::string knobSetting =
            std::string(setting->knob) + "=" + std::string(setting->value);
        switch (device->runs)
        {
        case Runs::InEngine:
            // The engine's text keeps the device name while the peers' settings lose it:
            // "motion.a=1" and "camera.b=2" become "motion.a=1;camera.b=2", but "plc.c=3" becomes
            // just "c=3" in the plc list.
            sorted.engine += (sorted.engine.empty() ? "" : ";") + text;
            break;
        case Runs::Lighting:
            sorted.lighting.push_back(knobSetting);
            break;
        case Runs::Plc:
            sorted.plc.push_back(knobSetting);
            break;
        }
    }
    return sorted;
}

} // namespace kyv::simmachine
