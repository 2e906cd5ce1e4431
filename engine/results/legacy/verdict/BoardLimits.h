#pragma once
// The board limits and options of the older results module: the failure
// limit that stops the view scan, the board options the bus reads and sets
// (message level, results logging, maximum allowed errors), the chip
// classifier's false-fail sample and the recurring-error check.

// The board's failures exceed the maximum allowed errors.
bool too_many_failures();
// Each output only when given.
void get_board_options(int* messageLevel, int* resultsLogging, int* maxAllowedErrors);
void set_board_options(int messageLevel, int resultsLogging, int maxAllowedErrors);
// Results logging alone (the machine status's writing mode).
void set_results_logging(int on);
// 1 when the sample went into the colour tables, else 0.
int try_false_fail_mvc(const char* name, const char* type, int kind);
void check_recurring_errors(int manual);
void set_recurring_error_period(int boards);
