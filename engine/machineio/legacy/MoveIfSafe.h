#pragma once
// The board inspection's guarded table move: nothing moves while the
// machine's stop input forbids it.

// Absolute table move to (x, y) microns: -1 without moving while the stop
// input is active, else the result of xy_move_to (0, -1, or -2 outside the
// software limits).
int move_xy_if_safe(int x, int y);
