#pragma once
// The machine-I/O side of the frame's device factory: the frame's start-up
// makes and drives the digital I/O device (CU500Opto22IO for "u500pciopto22",
// CWinRTIO for any other type), the conveyor-width PLC (CDefaultPLC), the
// PLC machine I/O (CPLCMachineIO) and the rails' busy states
// (MachineBusyState) here.

#include "engine/frame/links/DeviceFactories.h"

class MachineDevicesForFrame : public MachineDeviceFactory
{
public:
    DevicePtr<CBaseDigitalIO> MakeDigitalIO(const std::string& type) override;
    bool InitialiseDigitalIO(CBaseDigitalIO& device, std::string& text) override;
    void CloseDigitalIO(CBaseDigitalIO& device) override;
    DevicePtr<CBasePLC> MakePLC(const std::string& killEventName) override;
    void InitialisePLCLogging(CBasePLC& plc, const std::string& logFile) override;
    bool InitialisePLC(CBasePLC& plc, int port, int baudRate, int parity, int byteSize,
                       int stopBits, const std::string& init) override;
    DevicePtr<CBaseMachineIO> MakeMachineIO(const std::string& killEventName) override;
    bool StartSerialMonitor(CBaseMachineIO& device, int port, int baudRate, int parity,
                            int byteSize, int stopBits, int logEnabled,
                            std::string& error) override;
    void QueryAWAOutputs(CBaseMachineIO& device, int query, double minimum,
                         double maximum) override;
    bool InstallInputChangeHandler(CBaseMachineIO& device) override;
    DevicePtr<MachineBusyState> MakeBusyState(int rail) override;
    bool InitialiseBusyStates(MachineBusyState& rail1, MachineBusyState& rail2) override;
    void ReleaseMachineIO(CBaseMachineIO& device) override;
    void SetMachineOutput(CBaseMachineIO& device, int output, bool on) override;
    void CloseU500() override;
};
