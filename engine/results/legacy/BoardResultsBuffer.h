#pragma once
// The results store at the start of a board: the previous board's records
// and counters go, and the store is named for the board about to be
// inspected.

// Failure and row counts 0, the combined window and the panel tallies
// cleared, then reset_results_store_for_board; logged around.
void clear_results_buffer();
// Clears the store; its board name becomes the current view file's name
// without its extension, its barcode the board's barcode and its report
// number the next report's. 0.
int reset_results_store_for_board();
