#pragma once
// The dummy stage driver: keeps a position in memory and answers at once,
// so the older code runs without a motion controller.

#include <cstdio>

int xydummy_position(int* x, int* y);
int xydummy_move_abs(int x, int y);
int xydummy_move_rel(int dx, int dy);
// Mode 1 zeroes x, 2 zeroes y, 3 and 5 both; any other mode -1.
int xydummy_home(int mode);
int xydummy_dump_status(std::FILE* file, int detail);

// Back to the start of the process (position 0, 0).
void xydummy_reset();
