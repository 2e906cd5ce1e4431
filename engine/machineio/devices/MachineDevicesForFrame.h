#pragma once
// The machine-I/O side of the frame's device factory: the frame's start-up
// makes the digital I/O devices, the conveyor-width PLC and the PLC machine
// I/O by type (MachineDeviceTypes.cpp), and drives them and the rails' busy
// states (MachineBusyState) here.

#include "engine/frame/links/DeviceFactories.h"

namespace kyv::machineio
{

class MachineDevicesForFrame : public MachineDeviceFactory
{
public:
    // The tables of MachineDeviceTypes.cpp.
    std::span<const kyv::devices::DigitalIOType> DigitalIOTypes() const override;
    std::span<const kyv::devices::PLCType> PLCTypes() const override;
    std::span<const kyv::devices::MachineIOType> MachineIOTypes() const override;

    kyv::devices::DeviceStatus InitialiseDigitalIO(CBaseDigitalIO& device) override;
    kyv::devices::DeviceStatus ReleaseDigitalIO(CBaseDigitalIO& device) override;
    kyv::devices::DeviceStatus InitialisePLC(CBasePLC& plc,
                                             const kyv::devices::SerialDevice& settings) override;
    kyv::devices::DeviceStatus
    InitialiseMachineIO(CBaseMachineIO& device,
                        const kyv::devices::SerialDevice& settings) override;
    kyv::devices::DeviceStatus ReleaseMachineIO(CBaseMachineIO& device) override;
    void QueryAWAOutputs(CBaseMachineIO& device, int query, double minimum,
                         double maximum) override;
    bool InstallInputChangeHandler(CBaseMachineIO& device) override;
    DevicePtr<MachineBusyState> MakeBusyState(int rail) override;
    kyv::devices::DeviceStatus InitialiseBusyStates(MachineBusyState& rail1,
                                                    MachineBusyState& rail2) override;
    void SetMachineOutput(CBaseMachineIO& device, int output, bool on) override;
    void CloseU500() override;
};

} // namespace kyv::machineio
