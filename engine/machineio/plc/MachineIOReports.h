#pragma once
// Where the PLC machine I/O's input processing reports: the GUI's events, the
// rails' busy-state machines and the board's inspection time. The engine's
// own reports (EngineMachineIOReports) post to the control object's event
// queue and feed the busy states of the global information object; tests
// hand the machine I/O a recording double.

namespace kyv::machineio
{

class MachineIOReports
{
public:
    virtual ~MachineIOReports() = default;
    // A plain event record (EvPlcEvent 9, EvPlcMaintanence 10).
    virtual void PostEvent(int kind, int value1, int value2, int value3) = 0;
    // EvCycleTime; `rail` true for rail 1.
    virtual void PostCycleTime(int seconds, bool rail, int inspectionTime) = 0;
    // The board-present input of rail 1 or 2 changed: busy-state event 1
    // (a board arrived) or 2 (it left).
    virtual void BusyStateEvent(int rail, int event) = 0;
    // The inspection time of the last board, in seconds.
    virtual int InspectionCycleTime() = 0;
};

// The engine's reports; nothing is posted while the engine has no control
// object, no busy state is fed where the global information holds none.
class EngineMachineIOReports final : public MachineIOReports
{
public:
    void PostEvent(int kind, int value1, int value2, int value3) override;
    void PostCycleTime(int seconds, bool rail, int inspectionTime) override;
    void BusyStateEvent(int rail, int event) override;
    int InspectionCycleTime() override;
};

} // namespace kyv::machineio
