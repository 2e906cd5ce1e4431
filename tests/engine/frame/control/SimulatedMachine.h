#pragma once
// A machine for the control code's tests: alarm inputs, I/O module, rails
// and soft stop are set by the test; what the control code does to the
// machine is counted. (The process state is the frame's own:
// set_machine_status.)

#include "engine/frame/links/ControlLinks.h"

#include <atomic>

class SimulatedMachine : public MachineLink
{
public:
    std::atomic<int> alarmBits{0};
    std::atomic<bool> ioModule{true};
    std::atomic<bool> softStop{false};
    std::atomic<bool> railBusy{false};
    std::atomic<int> homeStatus{0};

    std::atomic<int> outputBaseState{-1};
    std::atomic<int> processStateOutputs{-1};
    std::atomic<int> estopCount{0};
    std::atomic<int> tableDisabled{0};
    std::atomic<int> tableInitialised{0};
    std::atomic<int> machineErrors{0};
    std::atomic<int> errorOnBoard{0};
    std::atomic<int> machineInUse{0};
    std::atomic<int> pendingFlag{0};
    std::atomic<int> boardStateBits{0};

    int MachineAlarmBits() override { return alarmBits; }
    bool IoModulePresent() override { return ioModule; }
    void SetOutputBaseState(int bits) override { outputBaseState = bits; }
    void SetProcessStateOutputs(int state) override { processStateOutputs = state; }
    void SetBoardStateBits(int bits) override { boardStateBits = bits; }
    void MaskBoardStateBits(int mask) override { boardStateBits &= mask; }
    bool SoftStopRequested() override { return softStop; }
    bool IsAnyRailBusy() override { return railBusy; }
    void SetStatusErrorOnBoard() override { ++errorOnBoard; }
    void SetStatusMachineInUse() override { ++machineInUse; }
    void SetOutputPendingFlag() override { ++pendingFlag; }
    int EmergencyStopCount() override { return estopCount; }
    void SetEmergencyStopCount(int count) override { estopCount = count; }
    int HomeStatus() override { return homeStatus; }
    void DisableTable() override { ++tableDisabled; }
    void InitialiseTable() override { ++tableInitialised; }
    void NoteMachineError() override { ++machineErrors; }
};
