#include "engine/machineio/legacy/MachineError.h"

#include "engine/frame/legacy/OperatorScreen.h"
#include "engine/machineio/links/MachineControlLink.h"

namespace
{

int savedState = 0;

} // namespace

void enter_machine_error()
{
    MachineControlLink& control = machine_control_link();
    const int state = control.MachineStatus();
    if (state != ERROR_IN_MACHINE)
        savedState = state;
    control.SetMachineStatus(ERROR_IN_MACHINE);
}

void leave_machine_error()
{
    MachineControlLink& control = machine_control_link();
    if (control.MachineStatus() == ERROR_IN_MACHINE)
        control.SetMachineStatus(savedState);
}

void machine_error_reset()
{
    savedState = 0;
}
