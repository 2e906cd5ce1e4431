#pragma once
// The engineer's view commands: the table moved to a view of the board and
// the view processed (or only moved to), stepping through the views with
// panel-fiducial views passed over, the table origin set at a view, and the
// walk over the rows of a type. All share one navigation view, the view
// moved to last.

#include <string>

// move_to_view(view, cmd): a negative view is the last view, a view at or
// beyond the count is wrapped into the board; the table moves there, the
// view is processed with cmd and its images saved when asked. The view, or
// -1 (stop input, a move refused or no views).
int move_to_view(int view, int cmd);
// The same move without processing: 1, or -1.
int move_to_view_quiet(int view);
// Installs move_to_view as the view move of the device navigation (the
// engine does at start-up); uninstall_view_moves takes it out again.
void install_view_moves();
void uninstall_view_moves();

// The view moved to, or -1 (no views on the board, or the move failed).
// A view at or beyond the count becomes 0, a negative one the last view;
// a panel-fiducial view gives the view after it (0 after the last).
int goto_view(int view);
// The view goto_view goes to for `view` on a board with views.
int goto_view_target(int view);
// The navigation view's neighbours (wrapping, panel-fiducial views passed
// over in the direction of the step) and the navigation view itself.
int goto_next_view();
int goto_previous_view();
int goto_current_view();
// move_to_view(navigation view + 1, the board's command type).
int move_to_next_view();
// The navigation view snapped and processed again where the table stands.
void resnap_current_view();
// The navigation view processed without inspecting it.
void inspect_current_view();
// The view processed without inspecting and made the navigation view: the
// view, or -1 for a view the board does not have.
int select_view(int view);
// The table origin set so that the table's position reads the view's
// position, and the board program's origin file written from it.
void set_origin_at_view(int view);

// From the row after the current one (wrapping), the next row whose type is
// the type (exactly, else as a prefix): its view, moved to when it is not
// current_view, and the row selected; -1 (nothing moved) when none.
int goto_next_type(const std::string& type, int currentView);
// goto_next_type(type, -2): 0.
int goto_previous_type(const std::string& type);
