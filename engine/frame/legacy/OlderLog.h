#pragma once
// The older code's log: every line goes to the engine's general log and,
// while an older log file is open, also into that file with the time of day.

// Formats a line (up to 768 characters). 0 when it reached the open file,
// -1 when no file is open or the file was closed (too big, or full).
int log_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// log_printf of a text as it stands.
int log_line(const char* text);
// -1 (and the file closed, which the general log records) when the open file
// is over 20 000 000 bytes.
int log_check_size();
// Opens name for appending and logs "log started normally"; 0 or -1 (a file
// that cannot be opened is recorded in the general log). With a null name: 1
// while a file is open, 0 otherwise.
int log_open(const char* name);
// Closes the file (and says so in the log); 0.
int log_close();
// Shows on the console which file is logged to; 0.
int log_status();
// The console shell's "log" command: no argument shows the status; "stop" or
// "off" closes the file; any other word closes it and opens that file.
int log_command(int count, char** words);
