#pragma once
// What the stage code needs of the control object: whether an emergency stop
// or a kill request is in force ("EvZqxEmergencyStop", signalled while there
// is no emergency stop; "EvZqxKillRequest", set when the engine stops). (The
// process state is the frame's own: get_process_state, set_machine_status.)
//
// The default link opens the two named events by name for every question.
// The control object installs its own link when it is built.

#include "engine/frame/links/LinkSlot.h"

class MachineControlLink
{
public:
    virtual ~MachineControlLink() = default;

    // True while "EvZqxEmergencyStop" exists and is not signalled.
    virtual bool EmergencyStopActive();
    // True once "EvZqxKillRequest" exists and is set.
    virtual bool KillRequested();
};

MachineControlLink& machine_control_link();
LinkInstallation<MachineControlLink> install_machine_control_link(MachineControlLink& link);
