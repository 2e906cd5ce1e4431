// The lighting controllers by the registry's Type name: a new controller is
// a row here.

#include "engine/lighting/device/ControllerForFrame.h"

#include "engine/lighting/device/LightingControllerIO.h"

namespace kyv::lighting
{

namespace
{

using kyv::devices::DeviceMade;
using kyv::devices::DeviceSettings;

// The serial controller (LQC410 or older, by the machine type).
DeviceMade<LightingController_IO> MakeSerialController(const kyv::devices::SerialDeviceRequest&,
                                                       DeviceSettings&)
{
    return {MakeDevicePtr(new LightingController_IO(), &DeleteDevice<LightingController_IO>)};
}

const kyv::devices::LightingControllerType kControllerTypes[] = {
    {"default", &MakeSerialController},
    // A type the registry may name whose controller this build does not
    // have: its step fails as for an unknown controller.
    {"software", nullptr},
};

} // namespace

std::span<const kyv::devices::LightingControllerType> ControllerForFrame::Types() const
{
    return kControllerTypes;
}

} // namespace kyv::lighting
