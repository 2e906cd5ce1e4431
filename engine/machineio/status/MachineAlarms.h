#pragma once
// The machine's alarm inputs: the OPTO22 lines (emergency stop, doors, air,
// PLC error) and the PLC machine I/O's own, the table's stop input and the
// board-carrier check.

#include <cstddef>

class CBaseMachineIO;

// Alarm bits from the OPTO22 inputs: 1 emergency stop, 2 doors open (or the
// MMS barcode pattern), 4 low air pressure, 8 PLC error.
int get_machine_alarm_bits();
// Alarm bits from the PLC machine I/O's inputs: 1 "Emergency Stop" on, 4
// "Air Pressure" not on.
int read_machine_alarm_inputs(CBaseMachineIO& machineIO);

// The "xy_stop" check setting of the older configuration.
void set_xy_stop_check(int n);
// True when the check is off or the "xy_stop" input does not read 1.
bool xy_stop_clear();
// Waits (polling) until the board carrier is tight, in the emergency-stop
// process state meanwhile.
void wait_board_carrier_tight();

// The classifier training line: " ", "Training: %5d Good ", "Training: %5d
// Bad  " or "INSPECTING with MVC", with " CMVC ON" while colour training
// runs; the length written.
int format_training_status(char* buffer, std::size_t size);

// The first-use decisions of the alarm checks back to undecided (tests).
void reset_machine_alarm_checks();
