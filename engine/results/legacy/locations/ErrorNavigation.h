#pragma once
// The operator's walk over the board's failures on the older screens: the
// next and previous failure to show, and the lookups it uses.

// Restarts the walk at the first record.
void init_next_bad();
void goto_next_bad();
void goto_previous_bad();
// The record's flags have bit 0x2000, 0x200 or 0x100.
bool is_bad_device(int index);
// The row and view of the first failed record named as record `index` (else
// the first of that name that is no reference pad); 1, or 0 for none.
int get_location_result(int index, int& row, int& view);
