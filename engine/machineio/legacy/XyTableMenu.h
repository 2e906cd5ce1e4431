#pragma once
// The XY-table engineering menu: a keyboard service screen for the stage on
// the operator console. Keys and typed answers come from the console input
// (ConsoleInput.h): with the engine's mute console the menu returns at once.

// Runs the menu until "x" or Esc (or the end of the key source, or a stop
// or kill request); 0.
int xytable_menu();
void xytable_menu_header();
// The movement and navigation keys: 0 when the key was one of them, else 1.
int xytable_key_move(int key);
// One jog step (thousandths of an inch when the scales are in microns);
// refused while the stop input is active.
void xytable_jog(int dx, int dy);
// The location prompt: goto 1 "Goto Location", 0 "Set Location".
void xytable_goto_or_set_location(int go);
// Prints the position (cursor 1: under the mouse, 0: the cross hair) and
// its difference from the one shown before.
void xytable_show_position(int cursor);
void xytable_menu_cursor_position(int* x, int* y, int cursor);
void xytable_status_dump(int detail);
void xytable_prompt_speeds();
// Prompts with text as the shown value (text holds at least 80 bytes); the
// answer replaces it only when it is a real of at least 0.01.
void xytable_prompt_real_text(const char* format, char* text);
int xytable_menu_wait_refresh();
int xytable_menu_clear_and_refresh();
// The 2-D calibration file prompt; the load's result, or -1 when the answer
// lies outside the installation.
int load_2d_calibration_prompt();

// The menu's state as at program start.
void xytable_menu_reset();
