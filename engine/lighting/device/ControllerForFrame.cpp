#include "engine/lighting/device/ControllerForFrame.h"

#include "engine/lighting/device/LightingControllerIO.h"

DevicePtr<LightingController_IO> ControllerForFrame::Make()
{
    return MakeDevicePtr(new LightingController_IO(), &DeleteDevice<LightingController_IO>);
}

void ControllerForFrame::InitialiseLogging(LightingController_IO& controller,
                                           const std::string& logFile)
{
    controller.InitialiseLogging(logFile);
}

bool ControllerForFrame::Initialise(LightingController_IO& controller,
                                    const std::string& killEventName, int port, int baudRate,
                                    int parity, int byteSize, int stopBits, int logEnabled,
                                    std::string& error)
{
    return controller.Initialise(killEventName, port, baudRate, parity, byteSize, stopBits,
                                 logEnabled, error);
}

void ControllerForFrame::Release(LightingController_IO& controller)
{
    controller.Release();
}
