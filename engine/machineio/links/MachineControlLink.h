#pragma once
// What the stage code needs of the control object: the older process state
// (to raise and clear ERROR_IN_MACHINE), and whether an emergency stop or a
// kill request is in force ("EvZqxEmergencyStop", signalled while there is
// no emergency stop; "EvZqxKillRequest", set when the engine stops).
//
// The default link keeps the process state in the frame's older-code state
// and opens the two named events by name for every question. The control
// object installs its own link when it is built.

#include "engine/frame/links/LinkSlot.h"

class MachineControlLink
{
public:
    virtual ~MachineControlLink() = default;

    // The older process state (MachineStatus of the frame: 2 is ERROR_IN_MACHINE).
    virtual int MachineStatus();
    // Stores the process state and reports it to the host and the GUI.
    virtual void SetMachineStatus(int status);
    // True while "EvZqxEmergencyStop" exists and is not signalled.
    virtual bool EmergencyStopActive();
    // True once "EvZqxKillRequest" exists and is set.
    virtual bool KillRequested();
};

MachineControlLink& machine_control_link();
LinkInstallation<MachineControlLink> install_machine_control_link(MachineControlLink& link);
