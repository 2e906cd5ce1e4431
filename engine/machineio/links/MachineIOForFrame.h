#pragma once
// The machine I/O's answers to the frame: the control object's, system
// state's and machine watcher's MachineLink, and the older frame code's
// StageLink (process states, events log, soft stop, the XY table and the
// board-handling outputs). The engine program installs both at start-up.

#include "engine/frame/links/ControlLinks.h"
#include "engine/frame/links/OlderCodeLinks.h"

namespace kyv::machineio
{

class MachineLinkForControl final : public MachineLink
{
public:
    int MachineAlarmBits() override;
    bool IoModulePresent() override;
    void SetOutputBaseState(int bits) override;
    void SetProcessStateOutputs(int processState) override;
    void SetBoardStateBits(int bits) override;
    void MaskBoardStateBits(int mask) override;
    bool SoftStopRequested() override;
    bool IsAnyRailBusy() override;
    void SetStatusErrorOnBoard() override;
    void SetStatusMachineInUse() override;
    void SetOutputPendingFlag() override;
    void RequestInputRefresh() override;
    int EmergencyStopCount() override;
    void SetEmergencyStopCount(int count) override;
    int HomeStatus() override;
    void DisableTable() override;
    void InitialiseTable() override;
    void ApplyAccelerations() override;
    void NoteMachineError() override;
};

class StageLinkForFrame final : public StageLink
{
public:
    std::optional<int> Location(int* x, int* y) override;
    std::optional<int> Origin(int* x, int* y) override;
    std::optional<int> MoveAbsolute(int x, int y) override;
    std::optional<int> WaitForTable() override;
    std::optional<int> Disable() override;
    // The screen cleared with the centre cross-hair shown, and the frame
    // store checked, before the move to the load position.
    std::optional<int> PrepareLoadView() override;
    std::optional<int> LogEvent(const std::string& text) override;
    // The frame stored the state; this reports it.
    std::optional<int> SetStatus(int status) override;
    std::optional<int> ResetOutputsAfterBoard() override;
    std::optional<int> SetOutputBaseState(int state) override;
    void ClearSoftStop() override;
    std::optional<int> ReinitialiseTable() override;
};

} // namespace kyv::machineio
