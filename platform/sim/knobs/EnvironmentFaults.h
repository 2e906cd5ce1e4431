#pragma once
// Fault knobs of the simulators inside the engine, set from outside the
// engine's process: KYV_SIM_FAULTS holds "<device>.<knob>=<value>" settings
// separated by ';' ("grabber.silent=1;camera.reply=silent"), which
// simmachine exports for the engine it starts. Each simulator takes its own
// at power-on (its Reset); a setting it refuses is kept for
// EnvironmentFaultError, the others still apply.

#include "platform/sim/knobs/FaultKnobs.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace kyv::sim
{

inline constexpr const char* kFaultsVariable = "KYV_SIM_FAULTS";

// One "<device>.<knob>=<value>".
struct DeviceKnobSetting
{
    std::string_view device;
    std::string_view knob;
    std::string_view value;
};
std::optional<DeviceKnobSetting> SplitDeviceKnobSetting(std::string_view text);

// The variable's settings of `device`, as "knob=value;..." in their order.
std::string EnvironmentFaultsOf(std::string_view device);

// Why the last power-on of `device` refused a setting of the variable
// (empty when it took them all).
std::string EnvironmentFaultError(std::string_view device);
void SetEnvironmentFaultError(std::string_view device, std::string error);

// Applies the variable's settings of `device` to its knobs.
template <class Device>
void ApplyEnvironmentFaults(FaultKnobs<Device> knobs, std::string_view device)
{
    const std::string own = EnvironmentFaultsOf(device);
    std::string error;
    std::string refused;
    for (std::string_view setting : SplitKnobSettings(own))
        if (!knobs.Apply(setting, error))
            refused += (refused.empty() ? "" : "; ") + error;
    SetEnvironmentFaultError(device, refused);
}

// Runs the power-on's application of the variable once, at the first use
// of a simulator that lives for the process (the engine never resets it).
// Other threads wait for it; the applying thread itself, which reaches the
// simulator again through its knobs, passes.
class FirstUse
{
public:
    template <class Apply> void Once(Apply&& apply)
    {
        if (done_.load(std::memory_order_acquire) ||
            applier_.load(std::memory_order_acquire) == std::this_thread::get_id())
            return;
        std::lock_guard lock(mutex_);
        if (done_.load(std::memory_order_relaxed))
            return;
        applier_.store(std::this_thread::get_id(), std::memory_order_release);
        apply();
        applier_.store(std::thread::id(), std::memory_order_release);
        done_.store(true, std::memory_order_release);
    }

private:
    std::mutex mutex_;
    std::atomic<std::thread::id> applier_{};
    std::atomic<bool> done_{false};
};

} // namespace kyv::sim
