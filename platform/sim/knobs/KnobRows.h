#pragma once
// Pieces of knob rows. The setters take the text value and call the
// device's typed setter (SetFlag, SetWhole); the whole rows serve knobs a
// simulator keeps as a member under its own mutex: a flag, a whole number in
// a range, or a text (escapes as KnobValues.h reads them). The simulator
// names its members in its own FaultKnobRows, where it may.

#include "platform/sim/knobs/FaultKnobs.h"
#include "platform/sim/knobs/KnobValues.h"

#include <mutex>
#include <string>
#include <string_view>

namespace kyv::sim
{

template <class Device, void (Device::*Set)(bool)>
bool SetFlag(Device& device, std::string_view value)
{
    const auto on = ParseFlag(value);
    if (on)
        (device.*Set)(*on);
    return on.has_value();
}

template <class Device, void (Device::*Set)(int), long long Low, long long High>
bool SetWhole(Device& device, std::string_view value)
{
    const auto number = ParseWhole(value, Low, High);
    if (number)
        (device.*Set)(static_cast<int>(*number));
    return number.has_value();
}

template <class Device, bool Device::*Member, std::mutex Device::*Mutex, void (Device::*Set)(bool)>
constexpr FaultKnobRow<Device> FlagKnob(std::string_view name, std::string_view meaning)
{
    return {name, meaning, &SetFlag<Device, Set>,
            [](Device& device)
            {
                std::lock_guard lock(device.*Mutex);
                return FlagText(device.*Member);
            }};
}

template <class Device, int Device::*Member, std::mutex Device::*Mutex, void (Device::*Set)(int),
          long long Low, long long High>
constexpr FaultKnobRow<Device> WholeKnob(std::string_view name, std::string_view meaning)
{
    return {name, meaning, &SetWhole<Device, Set, Low, High>,
            [](Device& device)
            {
                std::lock_guard lock(device.*Mutex);
                return std::to_string(device.*Member);
            }};
}

template <class Device, std::string Device::*Member, std::mutex Device::*Mutex,
          void (Device::*Set)(std::string)>
constexpr FaultKnobRow<Device> TextKnob(std::string_view name, std::string_view meaning)
{
    return {name, meaning,
            [](Device& device, std::string_view value)
            {
                auto text = ParseEscapedText(value);
                if (text)
                    (device.*Set)(std::move(*text));
                return text.has_value();
            },
            [](Device& device)
            {
                std::lock_guard lock(device.*Mutex);
                return EscapedText(device.*Member);
            }};
}

} // namespace kyv::sim
