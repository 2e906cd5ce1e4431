#pragma once
// The host's share of the older results services: the board's results sent
// when a board inspection ends, and the lot file "data/lot_id_file.dat"
// ("d <product file> <lot id> <lot count>") written when a board program is
// loaded and output level bit 3 is set.

// Logs "Attempting to dump Gem Data" and sends the board's results; 0.
int dump_gem_data();
// write_lot_id_file when output level bit 3 is set.
void save_lot_id_if_enabled();
// The product file name and the lot id each become the current request's
// name when it has one; the lot count 1. Written temp-then-rename.
void write_lot_id_file();
