#pragma once
// The older code's C-callable way to the machine I/O and the conveyor-width
// PLC: on and off in place of the machine I/O's complemented values, the
// OPTO22 outputs where the machine has no machine I/O, the board progress
// counters, the light tower and the rails' busy states.

#include <string>

class CBaseMachineIO;
class CBasePLC;
class MachineBusyState;

// The engine's devices (null where the engine has none).
CBaseMachineIO* engine_machine_io();
CBasePLC* engine_plc();
MachineBusyState* engine_busy_state(int rail);

int reset_relay(int value);
void note_fiducials_located();
void note_view_inspected();
void note_machine_error();
int reset_board_progress();
bool board_inspected_normally();

// 0 when rail 1 is busy with an operation, 1 when rail 2 is, else -1.
int GetRail2Active();
// 1 when either rail has a board ready for inspection.
int is_any_rail_busy();
int end_machine_busy(bool setFlag, bool flagTwo);
int set_rails_busy_flag_1();
int set_rails_busy_flag_2();

int set_passthrough_outputs();
// The machine I/O's result, 2 without machine I/O or for an unknown name.
int set_machine_output_by_name(const std::string& name, bool on);
int machine_io_present();
// The PLC's result code; 11 without a conveyor-width PLC.
int set_conveyor_width(int microns);
// The good-barcode output switched: the machine I/O's output 6, or the
// OPTO22 module's "goodbarcode" where the machine has no machine I/O.
void switch_good_barcode_output(bool on);
// The light tower: bit 0 alarm, 1 green, 2 red, 3 amber, 4-7 their flashing
// forms.
void set_light_tree_bits(unsigned char mask);
