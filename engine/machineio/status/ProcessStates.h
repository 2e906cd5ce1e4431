#pragma once
// The older code's machine process state (0-7) with a name and light-tower
// pattern per state, the soft stop, the board-state outputs and the events
// log. The state itself is the frame's one process state
// (get_process_state); SetStatus stores it there and reports it to the host,
// the events log, the board-state outputs and the engine's system state.

#include <cstddef>
#include <string>

// Reads "data/status_bits.txt" (relative to the working folder): the number
// of lines loaded, -1 when the file cannot be opened.
int load_status_bits();
int load_status_bits_from(const std::string& path);
// The status table's name and lamp bits of a state ("" and 0 outside it).
std::string status_name(int state);
int status_lamp_bits(int state);
// The host text of a state ("ProcessState N/A" outside 0-7).
std::string process_state_host_text(int state);

void SetStatus(int state);
// SetStatus without storing the state (the frame has stored it).
void report_process_state(int state);
void show_status_screen();
void set_state_outputs_by_status(int state);
void set_status_machine_in_use();
void set_status_error_on_board();
void set_status_pass_through();
void resume_waiting_for_board();
void save_status();
void restore_status();
bool is_waiting_status();
bool is_pass_through_or_waiting_input();

void request_soft_stop();
int soft_stop_requested();
void soft_stop_command(int n);
void clear_soft_stop();
void set_soft_stop_option(int n);
int get_soft_stop_option();
void set_state_outputs_enabled(int flag);
int get_state_outputs_enabled();
int signal_board_error_outputs(int flag);
void set_board_fail_state_bits(int flag);

// Appends "S <date time> <text>" to "log/events.log" while event logging is
// on; the event-logging setting.
int log_event(const char* text);

// The status table back to its built-in entries and every flag reset (the
// engine does this once; tests between cases).
void reset_process_states();
