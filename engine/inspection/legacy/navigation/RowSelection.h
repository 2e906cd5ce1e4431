#pragma once
// The current component of the older code: a CAD row of the current view
// made current (its box, search size, type and texts copied into the road's
// current component, its type the library's current type), and what the
// interactive tools ask of it.

#include <atomic>
#include <string>

// Makes row `row` of the current view current; the board row. The quiet
// twin leaves the viewport and draws nothing.
int select_row(int row, int show);
int select_row_quiet(int row, int show);
// The next row of the current view (after the last one found, wrapping)
// whose box holds the point: selected, its board row; -1.
int select_row_at_position(int x, int y);
void set_row_xy_size(int x, int y);
void update_row_xy_size();
void equalise_row_xy_size();
// Clears the abort flag and the current row and snaps.
void reset_component_selection();
std::string get_current_part_number();
std::string get_current_name();
// 0 with the current view's position; -1 (outputs unchanged) without one.
int get_current_view_xy(int* x, int* y);
int get_cur_orientation();
void set_cur_orientation(int angle);
// The board line's offset (line_offset_x, line_offset_y, microns), which the
// board line of the background programs sets; 0 until then.
struct BoardLineOffset
{
    std::atomic<int> x{0};
    std::atomic<int> y{0};
};
BoardLineOffset& board_line_offset();
// Adds the board line's offset to a position. 0.
int add_board_offset(int* x, int* y);
