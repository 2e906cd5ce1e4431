#pragma once
// How the engine frame's start-up makes, starts and releases the serial
// lighting controller, by the registry's Type name (the table of
// ControllerTypes.cpp).

#include "engine/frame/links/DeviceFactories.h"

namespace kyv::lighting
{

class ControllerForFrame final : public LightingControllerFactory
{
public:
    std::span<const kyv::devices::LightingControllerType> Types() const override;
    kyv::devices::DeviceStatus Initialise(LightingController_IO& controller,
                                          const kyv::devices::SerialDevice& settings) override;
    kyv::devices::DeviceStatus Release(LightingController_IO& controller) override;
};

} // namespace kyv::lighting
