/*
 * Passes the frame's requests on to the machine devices and turns their bool results and error
 * texts into a DeviceStatus. The frame hands in each device by its base class, and the serial
 * settings are unpacked here into the arguments the device takes. The functions keep no state of
 * their own, so the order of initialising, using and releasing a device rests with the caller.
 */
#include "engine/machineio/devices/MachineDevicesForFrame.h"

#include "engine/machineio/devices/BaseDigitalIO.h"
#include "engine/machineio/devices/BaseMachineIO.h"
#include "engine/machineio/devices/BasePLC.h"
#include "engine/machineio/legacy/u500/U500Driver.h"
#include "engine/machineio/plc/PLCMachineIO.h"
#include "engine/machineio/plc/SignalValues.h"
#include "engine/machineio/status/InputChangeHandler.h"
#include "engine/machineio/status/MachineBusyState.h"

namespace kyv::machineio
{

using kyv::devices::DeviceStatus;

DeviceStatus MachineDevicesForFrame::InitialiseDigitalIO(CBaseDigitalIO& device)
{
    std::string text;
    const bool open = device.Initialise(text);
    // The text is passed on only after a failure, so anything a successful opening wrote into it
    // is dropped.
    return DeviceStatus::Of(open, open ? std::string() : text);
}

DeviceStatus MachineDevicesForFrame::ReleaseDigitalIO(CBaseDigitalIO& device)
{
    return DeviceStatus::Of(device.Close());
}

DeviceStatus MachineDevicesForFrame::InitialisePLC(CBasePLC& plc,
                                                   const kyv::devices::SerialDevice& settings)
{
    // Logging is set up before the port is opened, and an empty file name leaves it out. Its
    // result does not affect the status, so a log that cannot be opened does not stop the PLC.
    if (!settings.logFile.empty())
        plc.InitialiseLogging(settings.logFile);
    const SerialSettings& line = settings.serial;
    return DeviceStatus::Of(plc.Initialise(line.port, line.baudRate, line.parity, line.byteSize,
                                           line.stopBits, settings.init));
}

DeviceStatus MachineDevicesForFrame::InitialiseMachineIO(CBaseMachineIO& device,
                                                         const kyv::devices::SerialDevice& settings)
{
    // The base class has no Initialise, so the concrete type is needed. Another kind of machine
    // I/O gives a null pointer and a failed status instead of a wrong call.
    auto* plcIO = dynamic_cast<CPLCMachineIO*>(&device);
    if (!plcIO)
        return DeviceStatus::Failed("not a PLC machine I/O");
    const SerialSettings& line = settings.serial;
    std::string error;
    const bool started = plcIO->Initialise(line.port, line.baudRate, line.parity, line.byteSize,
                                           line.stopBits, settings.logEnabled, error);
    return DeviceStatus::Of(started, started ? std::string() : error);
}

DeviceStatus MachineDevicesForFrame::ReleaseMachineIO(CBaseMachineIO& device)
{
    return DeviceStatus::Of(device.Release());
}

void MachineDevicesForFrame::QueryAWAOutputs(CBaseMachineIO& device, int query, double minimum,
                                             double maximum)
{
    device.QueryAWAOutputs(query, minimum, maximum);
}

void MachineDevicesForFrame::SetMachineOutput(CBaseMachineIO& device, int output, bool on)
{
    plc::SwitchOutput(device, output, on);
}

bool MachineDevicesForFrame::InstallInputChangeHandler(CBaseMachineIO& device)
{
    return install_input_change_handler(device);
}

DevicePtr<MachineBusyState> MachineDevicesForFrame::MakeBusyState(int rail)
{
    // The deleter is stored together with the new object, so whoever owns the pointer need not
    // know how to destroy it.
    return MakeDevicePtr<MachineBusyState>(new MachineBusyState(rail),
                                           &DeleteDevice<MachineBusyState>);
}

DeviceStatus MachineDevicesForFrame::InitialiseBusyStates(MachineBusyState& rail1,
                                                          MachineBusyState& rail2)
{
    return DeviceStatus::Of(InitialiseMachineBusyStates(rail1, rail2));
}

void MachineDevicesForFrame::CloseU500()
{
    u500_close();
}

} // namespace kyv::machineio
