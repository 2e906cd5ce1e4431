#pragma once
// The line a board sits on in a two-lane machine: the offsets of the back
// line added to every fiducial and view position.

// mode 1: the offsets become (x, y); mode 2: the active rail decides (rail
// 2 as mode 1, rail 1 as mode 0, no active rail keeps the offsets); mode -1
// keeps them; any other mode: 0.
void set_board_line(int x, int y, int mode);
// The line chosen last (0 or 1).
int selected_board_line();
