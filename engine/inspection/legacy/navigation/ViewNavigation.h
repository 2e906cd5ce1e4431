#pragma once
// The engineer's "go to view": the table moved to a view of the board and
// the view processed, with the view wrapped into the board and a
// panel-fiducial view passed over.

// The view moved to, or -1 (no views on the board, or the move failed).
// A view at or beyond the count becomes 0, a negative one the last view;
// a panel-fiducial view gives the view after it (0 after the last).
int goto_view(int view);
