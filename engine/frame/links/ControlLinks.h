#pragma once
// What the control object, the system state, the machine watcher and the
// bridges of the older code need of higher subsystems: the machine (digital
// I/O, board-handling outputs, XY table, older process state), the display's
// drawing mode, and the results, inspection-run and command-file services.
// Each subsystem installs its side when it starts. Until then the base
// classes answer as a machine without I/O module, alarms or table would:
// nothing to report, nothing done.

#include "engine/frame/links/LinkSlot.h"

#include <string>

// The machine as the control code sees it.
struct MachineLink
{
    virtual ~MachineLink() = default;

    // The critical-alarm bits of the machine inputs: 1 emergency stop,
    // 2 doors open, 4 low air pressure, 8 PLC error; 0 when none is active.
    virtual int MachineAlarmBits() { return 0; }
    // The digital I/O module is configured.
    virtual bool IoModulePresent() { return false; }
    // Stores the base state of the board-handling outputs and rewrites them
    // (bit 64 drives "inspecting").
    virtual void SetOutputBaseState(int /*bits*/) {}
    // The board-state outputs of process state 0-7.
    virtual void SetProcessStateOutputs(int /*processState*/) {}
    // The OPTO22 board-state output bits become `bits` (bit 0, the alarm,
    // only where the machine I/O permits it) and the outputs are written.
    virtual void SetBoardStateBits(int /*bits*/) {}
    // The board-state output bits are ANDed with `mask` and written.
    virtual void MaskBoardStateBits(int /*mask*/) {}
    virtual bool SoftStopRequested() { return false; }
    // Either rail's busy state is 2 (a board is there).
    virtual bool IsAnyRailBusy() { return false; }
    // Process state ERROR_ON_BOARD with its outputs.
    virtual void SetStatusErrorOnBoard() {}
    // Process state MACHINE_IN_USE.
    virtual void SetStatusMachineInUse() {}
    // Flags the board-handling output code so that the next reset clears it.
    virtual void SetOutputPendingFlag() {}
    // Asks the machine I/O to report its inputs again on the next change.
    virtual void RequestInputRefresh() {}

    // The XY table.
    virtual int EmergencyStopCount() { return 0; }
    virtual void SetEmergencyStopCount(int /*count*/) {}
    // 0 when the table is homed.
    virtual int HomeStatus() { return -1; }
    virtual void DisableTable() {}
    virtual void InitialiseTable() {}
    virtual void ApplyAccelerations() {}
    // Counts an emergency stop or motion error for the current board.
    virtual void NoteMachineError() {}
};

// The display, results, inspection-run and command-file services.
struct ControlServicesLink
{
    virtual ~ControlServicesLink() = default;

    // Switches the engine's display bitmap to drawing straight into the
    // GUI's window (true) or back to the shared surface.
    virtual void SetDirectDraw(bool /*on*/) {}
    // The older results module's current row number.
    virtual int CurrentResultRow() { return 0; }
    // Passes an engine event code to the host event processor.
    virtual int SendEngineEvent(int /*code*/) { return 0; }
    // Moves the table to the first fiducial of the whole board.
    virtual void GotoFirstFiducial() {}
    // The machine watcher's chance to run the command file, every pass.
    virtual int PollCommandFile() { return 0; }
};

MachineLink& machine_link();
LinkInstallation<MachineLink> install_machine_link(MachineLink& link);
ControlServicesLink& control_services_link();
LinkInstallation<ControlServicesLink> install_control_services_link(ControlServicesLink& link);
