#pragma once
// How the engine frame's start-up makes, starts and releases the serial
// lighting controller (the lighting-controller type "default").

#include "engine/frame/links/ServiceFactories.h"

class ControllerForFrame final : public LightingControllerFactory
{
public:
    DevicePtr<LightingController_IO> Make() override;
    void InitialiseLogging(LightingController_IO& controller, const std::string& logFile) override;
    bool Initialise(LightingController_IO& controller, const std::string& killEventName, int port,
                    int baudRate, int parity, int byteSize, int stopBits, int logEnabled,
                    std::string& error) override;
    void Release(LightingController_IO& controller) override;
};
