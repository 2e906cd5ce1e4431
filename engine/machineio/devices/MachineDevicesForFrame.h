#pragma once
// The machine-I/O side of the frame's device factory: the frame's start-up
// drives the digital I/O, the PLCs and the machine I/O through their base
// classes here. The digital I/O devices are CU500Opto22IO ("u500pciopto22")
// and CWinRTIO (any other type). The PLC and machine-I/O classes (CDefaultPLC,
// CPLCMachineIO, the rails' MachineBusyState) are not part of this build
// yet: until they are, Make... answers nothing and the frame treats the
// device as one that cannot start.

#include "engine/frame/links/DeviceFactories.h"

class MachineDevicesForFrame : public MachineDeviceFactory
{
public:
    DevicePtr<CBaseDigitalIO> MakeDigitalIO(const std::string& type) override;
    bool InitialiseDigitalIO(CBaseDigitalIO& device, std::string& text) override;
    void CloseDigitalIO(CBaseDigitalIO& device) override;
    void InitialisePLCLogging(CBasePLC& plc, const std::string& logFile) override;
    bool InitialisePLC(CBasePLC& plc, int port, int baudRate, int parity, int byteSize,
                       int stopBits, const std::string& init) override;
    void QueryAWAOutputs(CBaseMachineIO& device, int query, double minimum,
                         double maximum) override;
    void ReleaseMachineIO(CBaseMachineIO& device) override;
    void SetMachineOutput(CBaseMachineIO& device, int output, bool on) override;
    void CloseU500() override;
};
