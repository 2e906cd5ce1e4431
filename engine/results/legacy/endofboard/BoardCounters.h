#pragma once
// The board counters of the older results module and the verdict marks the
// bus sets: the board count, failed and passed boards, the forced verdict,
// the fast flag, the disk space and duration of the last board, and the
// start-up of the module's buffers.

#include <string>
#include <tuple>

int get_board_count();
// "%5d,  %3d Errors", "%5d,    1 Error " or "%5d              ".
std::string format_board_error_line();
// Board count 1, unless held.
void reset_board_count();
// Board count 1, failed boards 0, report counter 0.
void reset_board_counters();
// IBoard::ForceBoardFailure: one bad item, verdict marker 0, an earlier
// forced pass cleared.
void mark_board_bad();
// IBoard::ForceBoardPass: no bad items, verdict marker 1 ("F").
void force_board_pass();
// The board was marked bad and not released since.
bool board_marked_bad();
// The fast flag := the sticky-fast setting (0 for setting 3 on a good board).
void set_fast_flag();
void finish_board();
long long get_disk_space_available();
int get_dump_duration();
// The results store prepared for the configured maximum number of locations;
// the engine ends (fatal-error path) when it cannot be.
int init_results_buffers();
