#pragma once
// The machine-I/O side of the frame's device factory: the frame's start-up
// drives the digital I/O, the PLCs and the machine I/O through their base
// classes here. The device classes themselves (CU500Opto22IO, CWinRTIO,
// CDefaultPLC, CPLCMachineIO, the rails' MachineBusyState) are not part of
// this build yet: until they are, Make... answers nothing and the frame treats
// the device as one that cannot start.

#include "engine/frame/links/DeviceFactories.h"

class MachineDevicesForFrame : public MachineDeviceFactory
{
public:
    bool InitialiseDigitalIO(CBaseDigitalIO& device, std::string& text) override;
    void CloseDigitalIO(CBaseDigitalIO& device) override;
    void InitialisePLCLogging(CBasePLC& plc, const std::string& logFile) override;
    bool InitialisePLC(CBasePLC& plc, int port, int baudRate, int parity, int byteSize,
                       int stopBits, const std::string& init) override;
    void QueryAWAOutputs(CBaseMachineIO& device, int query, double minimum,
                         double maximum) override;
    void ReleaseMachineIO(CBaseMachineIO& device) override;
    void SetMachineOutput(CBaseMachineIO& device, int output, bool on) override;
};
