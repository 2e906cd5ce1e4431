#pragma once
// The machine-error state of the older process states: a failing stage
// enters ERROR_IN_MACHINE and remembers the state it left; the next good
// stage wait returns to that state.

// Enters ERROR_IN_MACHINE (remembering the present state unless it is
// ERROR_IN_MACHINE already).
void enter_machine_error();
// When the process state is ERROR_IN_MACHINE, returns to the remembered
// state (0 before any failure).
void leave_machine_error();

void machine_error_reset();
