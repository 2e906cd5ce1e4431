#pragma once
// The dual-line positions: where line 1's (front) and line 2's (back) board
// lie on the table, and the offset between them handed to the inspection run.

// Prompts for the line number (1 or 2) and stores the remembered table
// position as that line's position.
void set_line_position_prompt();
void set_line_position(int n);
// Stores the table point (microns) as line n's position (1 or 2; others
// nothing).
void set_line_position_at(int n, int x, int y);
// Prompts for the line number and goes to that line's board.
void visit_line_position_prompt();
void visit_line_position(int n);
// Hands the offset between the two lines (with mode) to the inspection run;
// without line positions warns on the first two calls, then silently.
void put_line_position(int mode);
// 0 when the dual-line positions are set; otherwise tells the operator,
// waits for a key and returns 1.
int check_dual_line_setup();

// As at program start.
void xy_line_positions_reset();
