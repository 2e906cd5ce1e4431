#pragma once
// Devices by name, with one life cycle.
//
// The start-up reads a device's "Type" from the registry and looks it up in
// the table of the family's owning library: one row per type, named as the
// registry names it (lower case), with the function that makes the device
// from the step's request and the type's own registry values. A new device
// type is a new row in its library's table; the frame's steps stay as they
// are. Every family's Initialise and Release answer a DeviceStatus: done or
// not, and the device's own text when it has one (why it could not start).

#include "engine/frame/links/DevicePtr.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace kyv::devices
{

struct DeviceStatus
{
    bool ok = false;
    // The device's text: why it failed (for the start-up's error text), or
    // empty when it has nothing to say.
    std::string text;

    explicit operator bool() const { return ok; }

    static DeviceStatus Done() { return {true, {}}; }
    static DeviceStatus Failed(std::string why = {}) { return {false, std::move(why)}; }
    // From a device's own answer: true or non-zero is done.
    static DeviceStatus Of(bool done, std::string why = {}) { return {done, std::move(why)}; }
};

// The values of the device's registry key that a type reads for itself
// ("ImageFile", "ColourMode"); empty when the value cannot be read.
class DeviceSettings
{
public:
    virtual std::optional<std::string> Text(const char* name) = 0;
    virtual std::optional<int> Number(const char* name) = 0;

protected:
    ~DeviceSettings() = default;
};

// What a type's maker answers: the device, or why there is none.
template <class Base> struct DeviceMade
{
    DeviceMade() = default;
    DeviceMade(DevicePtr<Base> made) : device(std::move(made)) {}
    // No device: the type's own value that could not be read.
    static DeviceMade Missing(std::string what)
    {
        DeviceMade none;
        none.missing = std::move(what);
        return none;
    }

    DevicePtr<Base> device;
    // Without a device: the type's own value that could not be read, as the
    // step reports it ("Couldn't get 'ColourMode'"); empty when the device
    // could not be made.
    std::string missing;
};

// One device type of a family.
template <class Base, class Request> struct DeviceType
{
    // The registry's Type, lower case; kAnyOtherType stands for every type no
    // other row names.
    std::string_view name;
    // Null: a type the registry may name whose class this build does not have.
    DeviceMade<Base> (*make)(const Request& request, DeviceSettings& settings) = nullptr;
};

inline constexpr std::string_view kAnyOtherType = "*";

// The row of `name`, else the row of every other type, else null.
template <class Base, class Request>
const DeviceType<Base, Request>* FindDeviceType(std::span<const DeviceType<Base, Request>> types,
                                                std::string_view name)
{
    const DeviceType<Base, Request>* other = nullptr;
    for (const DeviceType<Base, Request>& type : types)
    {
        if (type.name == name)
            return &type;
        if (type.name == kAnyOtherType)
            other = &type;
    }
    return other;
}

// The device `type` makes, or why there is none (a type without a maker, or
// none at all, makes no device).
template <class Base, class Request>
DeviceMade<Base> MakeDevice(const DeviceType<Base, Request>* type, const Request& request,
                            DeviceSettings& settings)
{
    if (!type || !type->make)
        return {};
    return type->make(request, settings);
}

// A family without devices: its life-cycle answers when no library provides it.
inline DeviceStatus NoDeviceOfThisFamily()
{
    return DeviceStatus::Failed("no device of this family in this build");
}

} // namespace kyv::devices
