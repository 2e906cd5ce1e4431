#pragma once
// The board's barcodes and conveyor lines: the barcode (or one per panel)
// taken from the reader's history when a board starts, the panel range, each
// panel's barcode by the multi-barcode mode, and the MES check of the panel
// barcodes before inspection.

#include <string>

// Conveyor lines 0 and 1 to reader lines 0, 1 (n <= 1) or 2, 3 (n = 2).
void set_barcode_line_map(int n);
// The reader line of the current conveyor line (clamped into 0 .. 1).
int get_current_line_entry();
int get_mapped_line();
// The current conveyor line (0 or 1).
int get_conveyor_line();
// Takes the board's barcodes from the history; 0.
int place_barcode_data();
std::string get_current_barcode();
// The current barcode := text (at most 255 characters).
void write_in_barcode_data(const std::string& text);
// The same; the text's length + 1.
int overwrite_barcode(const std::string& text);
void display_barcode_in_error_window();
// Sends "BoardBarCode <barcode>" to the GEM host when installed; the barcode.
std::string announce_board_barcode();

int set_multi_barcode_parameters(int mode, int loadInReverse, int countIncrement, int countOffset,
                                 const char* countMask, int blockSkip);
void set_result_option_flag(int value);
int get_result_option_flag();
int get_multi_barcode_mode();
int get_no_barcode_on_block_skip();
// Both panel pairs and the expected number of barcodes; 1.
int set_min_and_max_panels(int first, int last);
int get_min_panel();
int get_max_panel();
int get_inspected_panel_count();
// The barcode of panel index `panel` (0 for the board's first panel).
std::string get_barcode_for_panel(int panel);
// The panels tested by the MES program, 0 when skipped, -1 when one was
// refused.
int check_autoplimb_barcodes();

namespace kyv::results
{

// `list` in reverse order, every entry whole.
void ReverseBarcodes(std::string* list, int count);

} // namespace kyv::results
