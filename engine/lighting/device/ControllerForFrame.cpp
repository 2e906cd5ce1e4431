/*
 * Adapts the engine frame's device factory calls to LightingController_IO by unpacking the serial
 * settings and turning bool results into DeviceStatus.
 */
#include "engine/lighting/device/ControllerForFrame.h"

#include "engine/lighting/device/LightingControllerIO.h"

namespace kyv::lighting
{

using kyv::devices::DeviceStatus;

DeviceStatus ControllerForFrame::Initialise(LightingController_IO& controller,
                                            const kyv::devices::SerialDevice& settings)
{
    // Logging comes first so that the port's opening can be logged. Its result is not used, so a
    // missing log does not stop the start.
    controller.InitialiseLogging(settings.logFile);
    const SerialSettings& line = settings.serial;
    std::string error;
    const bool open =
        controller.Initialise(settings.killEventName, line.port, line.baudRate, line.parity,
                              line.byteSize, line.stopBits, settings.logEnabled, error);
    return DeviceStatus::Of(open, open ? std::string() : error);
}

DeviceStatus ControllerForFrame::Release(LightingController_IO& controller)
{
    return DeviceStatus::Of(controller.Release());
}

} // namespace kyv::lighting
