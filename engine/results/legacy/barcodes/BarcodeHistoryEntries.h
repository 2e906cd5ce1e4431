#pragma once
// The older board code's entries to the engine's barcode reader and its
// per-line histories: the barcode of a board on a conveyor lane, the last two
// and the last n, the history slot of a lane, and each panel's barcode
// derived from the board's. Without a reader every answer is "BarCode".

#include <string>
#include <vector>

// The barcode for a board on `lane`; -1 for a missing buffer, else 1.
int get_last_barcode(int lane, std::string* barcode);
int get_last_2_barcodes(int lane, std::string* newer, std::string* older);
int get_nth_barcode(int lane, int position, std::string* barcode, bool markRead);
// Barcodes 0 .. n - 1 of the lane into `barcodes` (resized to n); the number
// of calls that succeeded.
int get_last_n_barcodes(int lane, std::vector<std::string>* barcodes, int n, bool markRead);
// The history slot of a lane and barcode position (the position may shift);
// -1 when none (no reader, or beyond the lane's half in dual-lane use).
int barcode_slot_for_line(int lane, int& position);
// The position asked for by get_last_barcode: bit 1 of the has-barcode
// setting.
void set_barcode_option_flag(int value);
// The board barcode with its count field (the stretch of the mask's "nNdD"
// positions) advanced by panel x increment + offset, as wide as the field
// and zero-padded, the carry cut; unchanged for "BarCode..." or a mask
// without such positions.
std::string derive_panel_barcode(const std::string& boardBarcode, const std::string& mask,
                                 int panelIndex, int increment, int offset);
// Panel number `panel`'s barcode ("BarCode" for none).
std::string get_panel_barcode(int panel);
