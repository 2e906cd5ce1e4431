/*
 * Switches the process state into and out of the machine error.
 */
#include "engine/machineio/legacy/MachineError.h"

#include "engine/frame/legacy/OperatorScreen.h"

namespace
{

int savedState = 0;

} // namespace

void enter_machine_error()
{
    const int state = get_process_state();
    // Without this test a second failure would store the error state itself, and leaving could not
    // end it.
    if (state != ERROR_IN_MACHINE)
        savedState = state;
    set_machine_status(ERROR_IN_MACHINE);
}

void leave_machine_error()
{
    if (get_process_state() == ERROR_IN_MACHINE)
        set_machine_status(savedState);
}

void machine_error_reset()
{
    savedState = 0;
}
