#pragma once
// Going to a device: its row found by name, part number, type or search
// text, the table moved to its view (the nearest view holding a match), the
// row made current and the camera set for it.

#include <functional>
#include <string>

// The table move of the view navigation commands the device navigation
// and goto_view go through: move to a view and process it (cmd -3 for a
// component's view, -1 for the engineer's "go to view"). Until those
// commands install it, a move makes the view current and builds its row
// boxes without moving the table (logged once).
struct NavigationViewMoves
{
    std::function<int(int view, int cmd)> moveToView;
};
NavigationViewMoves& navigation_view_moves();

// move_to_view(view, cmd): the view, or -1.
int navigation_move_to_view(int view, int cmd);
// Selects board row `row` of view `view` (the view made current without a
// table move when it is not, or has no row boxes yet): the row, or -1.
int select_board_row(int row, int view);
// move_to_view(view, -3).
int move_to_component_view(int view);
// From the row after the current one (wrapping), the first row of the part
// number: its view, selected; -1 when only the current row (or none) has it.
int goto_next_p_no(const std::string& partNumber, int curView);
// A row found by a walk over the rows: its view moved to (unless it is
// currentView) and the row selected; the view, or -1 (no row, or the move
// failed).
int goto_found_row(const char* caller, int row, int currentView);
// 1, or -1 when no row has the name (cut at its first blank, lower-cased).
int goto_device(const std::string& name, int useGotoView);
int goto_device_no_view_move(const std::string& name);
int goto_device_quiet(const std::string& name);
// kind 0 part number (upper-cased), 1 type, 2 search text (lower-cased).
int goto_device_or_type(const std::string& text, int kind, int useGotoView);
// The matching row whose view is nearest the current view: 1 with its row,
// view and centre on the board map; -1 with row and view 0.
int find_device_nearest(const std::string& text, int* dx, int* dy, int kind, int print, int* row,
                        int* view);
// The row's view when it is nearer the current view than best_view (or
// there is no best yet), else -1.
int nearest_view(int row, int bestView, int print);
// The row of the name and the name of a neighbouring row: the row, or -1.
int get_next_component_name(const std::string& name, std::string* other);
