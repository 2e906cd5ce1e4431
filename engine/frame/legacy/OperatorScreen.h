#pragma once
// The older code's operator screen state (no output of its own in the
// engine), privilege levels, host reports of operator level and board type,
// shell commands with a log line, the version text and the board program
// check check_and_load.

#include <string>

enum MachineStatus : int
{
    WAITING_FOR_BOARD = 0,
    ERROR_ON_BOARD = 1,
    ERROR_IN_MACHINE = 2,
    WAITING_TO_CLEAR = 3,
    MACHINE_IN_USE = 4,
    EMERGENCY_STOP = 5,
    PASS_THROUGH = 6,
    WAITING_FOR_INPUT = 7,
};

void user_screen_init();
void user_screen_exit();
bool user_screen_active();
void refresh_user_screen();
void refresh_status_line();
int set_screen_attribute(int attribute);
void set_screen_attribute_2();
void show_message_line(int colour, const char* text, int more);
void wait_key_and_refresh();
void flush_user_screen();
int show_error(const char* message, const char* detail);
int show_error_ex(const char* message, const char* detail, int wait);

int get_privilege();
int get_process_state();
int set_privilege(int level);
bool is_developer_level();
bool is_operator3_level();
bool is_operator2_level();
// Stores the process state and reports it through the stage link.
void set_machine_status(int status);
// Stores the process state only (the machine status code reports it).
void store_process_state(int status);
int enter_pass_through();

// Runs an older shell command line (through the engine's runner, never a
// system shell) with a log line; the exit code.
int run_system_command(const char* command);
int run_system_command_flushed(const char* command);
int run_system_command_verbose(const char* command);
const char* get_version_text();
const char* get_operator_name();

int view_file_is_older(char* name);
int regenerate_view_if_needed(char* name);
int check_and_load(char* name);

// The "da" option bits of the older configuration (bit 0: load the board's
// own database as a supplementary database when the view is regenerated).
void set_check_and_load_options(int bits);
