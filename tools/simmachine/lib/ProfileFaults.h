#pragma once
// The fault knobs a profile sets on its simulators, as "<device>.<knob>=
// <value>" settings (simmachine up --fault). The simulators inside the engine
// (motion, grabber, camera, portboard, u500) take theirs from KYV_SIM_FAULTS
// when the engine first uses them; the serial peers (lighting, plc) as
// "--fault <knob>=<value>" arguments.

#include <optional>
#include <string>
#include <vector>

namespace kyv::simmachine
{

struct ProfileFaults
{
    // KYV_SIM_FAULTS' value: the engine's simulators' settings joined by ';'
    // (empty: none).
    std::string engine;
    // The peers' "--fault" arguments.
    std::vector<std::string> lighting;
    std::vector<std::string> plc;
};

// Sorts the settings by where their simulator runs; nothing, with `error`,
// for a setting that is not "<device>.<knob>=<value>", an unknown device or
// a knob the device does not have. The values are checked by the simulator
// that takes them.
std::optional<ProfileFaults> SortProfileFaults(const std::vector<std::string>& settings,
                                               std::string& error);

} // namespace kyv::simmachine
