#pragma once
// The position-in-view records file (data/pos_in_view.txt and the files its
// "w" lines write): line-oriented, each line chosen by its first character.

#include "engine/inspection/legacy/piv/PivRecords.h"

#include <string>

// The default name of a written records file.
constexpr const char* kPivDefaultOutputName = "piv_recs_out.txt";

// Reads the file into the table; the number of records, or -1 when the file
// cannot be opened (the table is then left as it was).
int load_piv_records(const char* path);
// Writes the table's records, temp-then-rename; 0, or -1 when the file
// cannot be written. A null or empty name writes the default name.
int write_piv_records(const char* file);
// The records file text of a table.
std::string piv_records_text(const PivTable& table);
