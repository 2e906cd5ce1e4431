#pragma once
// The device a family's table makes for a type, as the start-up would make
// it, for tests that hold a device without running the start-up. Only for
// types that read no registry values of their own.

#include "engine/frame/links/DeviceTypes.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kyv::testing
{

template <class Base, class Request>
DevicePtr<Base> DeviceOfType(std::span<const kyv::devices::DeviceType<Base, Request>> types,
                             std::string_view type, const Request& request = {})
{
    struct NoSettings final : kyv::devices::DeviceSettings
    {
        std::optional<std::string> Text(const char*) override { return std::nullopt; }
        std::optional<int> Number(const char*) override { return std::nullopt; }
    } settings;
    return kyv::devices::MakeDevice(kyv::devices::FindDeviceType(types, type), request, settings)
        .device;
}

} // namespace kyv::testing
