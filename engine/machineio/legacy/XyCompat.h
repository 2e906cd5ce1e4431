#pragma once
// The thin layer most of the older inspection code moves and waits through:
// a remembered table position in board microns that relative moves
// accumulate, a pre-recorded target the view loop sets ahead, and a moved
// flag that notices a second move while nobody waited for the first. Its
// wait turns a failed motion into the machine's error state.

int xycompat_check_moved(int dx, int dy);
int clear_xy_moved_flag();
int delta_xytable(int dx, int dy);
int xy_move_to(int x, int y);
int xy_move_steps_checked(int x, int y);
int set_xytable(int x, int y);
int set_pre_recorded_position(int x, int y);
int pre_record_position(int x, int y);
int do_move();
int get_xytable_position(int* x, int* y);
int set_xytable_position(int x, int y);
// The XYWait status; a failure puts the machine in ERROR_IN_MACHINE, the
// next good wait takes it back to the state before.
int wait_xytable();
int xy_init_table();
int xy_disable_table();

// The layer as at program start.
void xycompat_reset();
