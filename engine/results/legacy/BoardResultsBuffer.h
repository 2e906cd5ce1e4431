#pragma once
// The results store at the start of a board: the previous board's records
// go, and the store is named for the board about to be inspected.

// Logged around reset_results_store_for_board.
void clear_results_buffer();
// Clears the store; its board name becomes the current view file's name
// without its extension and its report number the next report's (-1 while
// report numbering is not available). 0.
int reset_results_store_for_board();
