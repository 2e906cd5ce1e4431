#pragma once
// The board's verdict counts: bad and good locations from the records, the
// acceptance criteria, the error-category limits and the operator's forced
// pass; and the report of the board's panels to the MES program.

void set_bads_and_goods();
// IBoard::ForceBoardPass: the next verdict counts no bad items.
void set_board_pass_override();
void check_all_autoplimb_panels(int handled, int firstPanel, int lastPanel, int expectedBarcodes,
                                int badItems);
// The board's failure count (after false fails and bad panels).
int get_failure_count();
