#include "engine/machineio/devices/MachineDevicesForFrame.h"

#include "engine/machineio/devices/BaseDigitalIO.h"
#include "engine/machineio/devices/BaseMachineIO.h"
#include "engine/machineio/devices/BasePLC.h"
#include "engine/machineio/devices/U500Opto22IO.h"
#include "engine/machineio/devices/WinRTIO.h"
#include "engine/machineio/legacy/u500/U500Driver.h"
#include "engine/machineio/plc/DefaultPLC.h"
#include "engine/machineio/plc/PLCMachineIO.h"
#include "engine/machineio/plc/SignalValues.h"
#include "engine/machineio/status/InputChangeHandler.h"
#include "engine/machineio/status/MachineBusyState.h"

DevicePtr<CBaseDigitalIO> MachineDevicesForFrame::MakeDigitalIO(const std::string& type)
{
    if (type == "u500pciopto22")
        return MakeDevicePtr<CBaseDigitalIO>(new CU500Opto22IO, &DeleteDevice<CBaseDigitalIO>);
    return MakeDevicePtr<CBaseDigitalIO>(new CWinRTIO, &DeleteDevice<CBaseDigitalIO>);
}

bool MachineDevicesForFrame::InitialiseDigitalIO(CBaseDigitalIO& device, std::string& text)
{
    return device.Initialise(text);
}

void MachineDevicesForFrame::CloseDigitalIO(CBaseDigitalIO& device)
{
    device.Close();
}

void MachineDevicesForFrame::InitialisePLCLogging(CBasePLC& plc, const std::string& logFile)
{
    plc.InitialiseLogging(logFile);
}

bool MachineDevicesForFrame::InitialisePLC(CBasePLC& plc, int port, int baudRate, int parity,
                                           int byteSize, int stopBits, const std::string& init)
{
    return plc.Initialise(port, baudRate, parity, byteSize, stopBits, init);
}

void MachineDevicesForFrame::QueryAWAOutputs(CBaseMachineIO& device, int query, double minimum,
                                             double maximum)
{
    device.QueryAWAOutputs(query, minimum, maximum);
}

void MachineDevicesForFrame::ReleaseMachineIO(CBaseMachineIO& device)
{
    device.Release();
}

void MachineDevicesForFrame::SetMachineOutput(CBaseMachineIO& device, int output, bool on)
{
    plc::SwitchOutput(device, output, on);
}

DevicePtr<CBasePLC> MachineDevicesForFrame::MakePLC(const std::string& killEventName)
{
    return MakeDevicePtr<CBasePLC>(new CDefaultPLC(killEventName), &DeleteDevice<CBasePLC>);
}

DevicePtr<CBaseMachineIO> MachineDevicesForFrame::MakeMachineIO(const std::string& killEventName)
{
    return MakeDevicePtr<CBaseMachineIO>(new CPLCMachineIO(killEventName),
                                         &DeleteDevice<CBaseMachineIO>);
}

bool MachineDevicesForFrame::StartSerialMonitor(CBaseMachineIO& device, int port, int baudRate,
                                                int parity, int byteSize, int stopBits,
                                                int logEnabled, std::string& error)
{
    auto* plcIO = dynamic_cast<CPLCMachineIO*>(&device);
    return plcIO &&
           plcIO->Initialise(port, baudRate, parity, byteSize, stopBits, logEnabled, error);
}

bool MachineDevicesForFrame::InstallInputChangeHandler(CBaseMachineIO& device)
{
    return install_input_change_handler(device);
}

DevicePtr<MachineBusyState> MachineDevicesForFrame::MakeBusyState(int rail)
{
    return MakeDevicePtr<MachineBusyState>(new MachineBusyState(rail),
                                           &DeleteDevice<MachineBusyState>);
}

bool MachineDevicesForFrame::InitialiseBusyStates(MachineBusyState& rail1, MachineBusyState& rail2)
{
    return InitialiseMachineBusyStates(rail1, rail2);
}

void MachineDevicesForFrame::CloseU500()
{
    u500_close();
}
