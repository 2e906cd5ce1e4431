#pragma once
// Switches the older code's log file "/tmp/rbzqx.log" (on drive c:) on and
// off from the console, for debugging at run time.

// The debug log's older path (the paths layer puts it on drive c:); the
// options object opens it too.
inline constexpr const char* kDebugLogPath = "/tmp/rbzqx.log";

// Closes an open older log, or opens the debug log; says which on the
// console, then waits a second.
void toggle_debug_log();
// The same, but the debug log is emptied before it is opened.
void clear_and_toggle_debug_log();
