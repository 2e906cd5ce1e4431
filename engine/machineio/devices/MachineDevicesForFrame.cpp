#include "engine/machineio/devices/MachineDevicesForFrame.h"

#include "engine/machineio/devices/BaseDigitalIO.h"
#include "engine/machineio/devices/BaseMachineIO.h"
#include "engine/machineio/devices/BasePLC.h"
#include "engine/machineio/devices/U500Opto22IO.h"
#include "engine/machineio/devices/WinRTIO.h"
#include "engine/machineio/legacy/u500/U500Driver.h"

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
    device.SetOutput(output, on);
}

void MachineDevicesForFrame::CloseU500()
{
    u500_close();
}
