#pragma once
// Small services of the older results module that the view scan and the
// report writer call: the row being viewed, the multi-board flag and the
// log of the classifier's training phases.

#include <string>

// The current view := view; the current row := row unless it is negative.
void res_view_init(int view, int row);
// The multi-board flag of a repeatability test.
int get_multi_board_mode();
void set_multi_board_mode(int on);
// Logs in "log/training_status.txt" when the chip classifier's training
// mode changed since the last report.
void log_training_status(const std::string& reportName, int reportNumber);

// The board line the scan's preparation wrote for the board's results.
void set_result_header(const std::string& text);
// The row being viewed (cur_row).
int get_current_result_row();
// The display-speed setting (sticky fast).
int get_display_speed_setting();
void set_display_speed_setting(int setting);
// The switch that dumps each result record of an older-path inspect-all run.
void set_results_dump(bool on);
bool get_results_dump();
