#pragma once
// The older code's PAS calibration: the flag, the records file and the
// correction, over the engine's one PasTable (older_pas_table()), which the
// inspection unit hands to the paste measures as their PAS correction.

#include "engine/paste/calibration/pas/PasTable.h"

// The records file that the scan-calibration program writes.
inline constexpr const char* kPasRecordsFile = "data/general_type_smo_nor_pas.csv";
// A records file holds at most 2000 records of 21 short lines: anything
// larger is no records file.
inline constexpr std::size_t kPasMaxFileBytes = 16u * 1024 * 1024;

PasTable& older_pas_table();

// Stores flag & 1, and says so on the console and in the log.
void set_pas_calibration(int flag);
int get_pas_calibration();
bool is_scan_calibration_available();
// Loads the records file into a new table and publishes it: the number of
// records, or -1 when the file cannot be read (the table in force stays).
int load_pas_calibration_records();
// The older code's form of the correction (nothing while the flag is
// clear); null pointers are refused.
void apply_pas_correction(const char* typeName, int orientation, int column, int* height, int* area,
                          int* volume, int* xOffset, int* yOffset);
