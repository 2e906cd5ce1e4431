// The machine's devices by the registry's Type name: digital I/O, the
// conveyor-width PLC and the machine I/O PLC. A new device is a row here.

#include "engine/machineio/devices/MachineDevicesForFrame.h"

#include "engine/machineio/devices/U500Opto22IO.h"
#include "engine/machineio/devices/WinRTIO.h"
#include "engine/machineio/plc/DefaultPLC.h"
#include "engine/machineio/plc/PLCMachineIO.h"

namespace kyv::machineio
{

namespace
{

using kyv::devices::DeviceMade;
using kyv::devices::DeviceSettings;

// The OPTO22 lines on the U500 board's ports.
DeviceMade<CBaseDigitalIO> MakeU500Opto22(const kyv::devices::DigitalIORequest&, DeviceSettings&)
{
    return {MakeDevicePtr<CBaseDigitalIO>(new CU500Opto22IO, &DeleteDevice<CBaseDigitalIO>)};
}

// The OPTO22 board through the kernel port driver: every other type (also
// "none", whose device the start-up keeps when it cannot open).
DeviceMade<CBaseDigitalIO> MakeWinRT(const kyv::devices::DigitalIORequest&, DeviceSettings&)
{
    return {MakeDevicePtr<CBaseDigitalIO>(new CWinRTIO, &DeleteDevice<CBaseDigitalIO>)};
}

DeviceMade<CBasePLC> MakeCqm1(const kyv::devices::SerialDeviceRequest& request, DeviceSettings&)
{
    return {
        MakeDevicePtr<CBasePLC>(new CDefaultPLC(request.killEventName), &DeleteDevice<CBasePLC>)};
}

DeviceMade<CBaseMachineIO> MakePLCMachineIO(const kyv::devices::SerialDeviceRequest& request,
                                            DeviceSettings&)
{
    return {MakeDevicePtr<CBaseMachineIO>(new CPLCMachineIO(request.killEventName),
                                          &DeleteDevice<CBaseMachineIO>)};
}

const kyv::devices::DigitalIOType kDigitalIOTypes[] = {
    {"u500pciopto22", &MakeU500Opto22},
    {kyv::devices::kAnyOtherType, &MakeWinRT},
};

const kyv::devices::PLCType kPLCTypes[] = {
    {"cqm1", &MakeCqm1},
};

const kyv::devices::MachineIOType kMachineIOTypes[] = {
    {"default", &MakePLCMachineIO},
};

} // namespace

std::span<const kyv::devices::DigitalIOType> MachineDevicesForFrame::DigitalIOTypes() const
{
    return kDigitalIOTypes;
}

std::span<const kyv::devices::PLCType> MachineDevicesForFrame::PLCTypes() const
{
    return kPLCTypes;
}

std::span<const kyv::devices::MachineIOType> MachineDevicesForFrame::MachineIOTypes() const
{
    return kMachineIOTypes;
}

} // namespace kyv::machineio
