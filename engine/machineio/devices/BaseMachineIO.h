#pragma once
// CBaseMachineIO: the machine inputs and outputs driven through a serial PLC
// (conveyor, clamps, stops, light tower, good- and bad-board signals, the
// conveyor-width outputs), held by the global information object. Indexes
// and names are those of the machine I/O's input (16) and output (53)
// tables; 2 answers a name or index it does not know, or a link not started.

#include <memory>
#include <string>
#include <vector>

class CBaseMachineIO;

// Told of input changes, on the machine I/O's thread. False asks to be told
// again with the next input packet, changed or not.
class MachineInputChangeHandler
{
public:
    virtual ~MachineInputChangeHandler() = default;
    virtual bool OnInputChange(CBaseMachineIO& machineIO) = 0;
};

class CBaseMachineIO
{
public:
    virtual ~CBaseMachineIO() = default;
    virtual bool Release() = 0;
    virtual bool ClosePort() = 0;
    virtual int GetInputByName(const std::string& name) = 0;
    virtual int GetInput(int index) = 0;
    virtual int SetOutputByName(const std::string& name, bool value) = 0;
    virtual int SetOutput(int index, bool value) = 0;
    virtual int SetOutputState(int index, bool value) = 0;
    virtual void PulseOutputByName(const std::string& name, int milliseconds) = 0;
    virtual bool PulseOutput(int index, int milliseconds) = 0;
    virtual int ToggleOutputByName(const std::string& name) = 0;
    virtual int GetOutputByName(const std::string& name) = 0;
    virtual int GetOutput(int index) = 0;
    virtual void GetInputNames(std::vector<std::string>& names) = 0;
    virtual void GetOutputNames(std::vector<std::string>& names) = 0;
    // Takes the handler over; false (the handler dropped) when one is set.
    virtual bool SetInputChangeHandler(std::unique_ptr<MachineInputChangeHandler> handler) = 0;
    // The next input packet is reported as a change.
    virtual void RequestInputRefresh() = 0;
    virtual std::string QueryOutputs(int queryType) = 0;
    // Sends the conveyor-width limits (millimetres) to the PLC.
    virtual bool QueryAWAOutputs(int queryType, double width, double secondWidth) = 0;
    virtual int GetErrorCount() = 0;
    virtual void GetAWAWidthLimits(int& first, int& second) = 0;
    virtual void WriteLog(const std::string& text) = 0;
};
