#pragma once
// The per-type offset table and the correction of a component's measured
// position by it: the type's own record, else the first record of its type
// letter, else the means of the records. The table is read from
// data/type_offsets.txt once per process (on the first correction or report)
// and extended with the board's types by their nearest record. The scan
// corrects while the calibration's copy of the offset file reloads from a
// bus request: the table holds its own lock.

#include "engine/inspection/legacy/algorithms/AlgResults.h"

#include <string>

// Loads the table on its first call; later calls only log.
void check_and_load_x_y_offsets();
// Adds a record for each type of the board's rows without one, taken from
// the loaded record of the same letter and side code whose body is nearest:
// the number of rows walked, or -1 with an empty table.
int create_type_offsets();
// Adds the type's offsets to results 1-3: 0, or -1 for the type letters 'n'
// and 'd' and while the table is empty (results unchanged).
int correct_results_for_offsets(const std::string& type, int ori, AlgResults& results);
// The table's record count (max_offset_type); 0 means no correction.
int get_number_of_type_offsets();
// Prints the correction statistics, writes "dodgy_algs.txt", reloads the
// table and appends its counts to "res/overall_cmp.csv".
void reload_type_offsets_report();

// The table as at process start (not loaded, no statistics); for tests.
void reset_type_offsets();
