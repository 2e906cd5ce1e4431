#pragma once
// The board's joint result file "rep/joi%03d.txt" (numbered like the report
// file): a header, one line per joint record as the configuration's joint
// file mode asks (1 the failed ones, 2 all, 3 header and footer only) and a
// footer. Writing the records also hands the passed joints of classifier
// types to the joint classifier while it trains, whether a file is written
// or not (mode 0).

#include "engine/components/joints/records/JointRecords.h"

#include <string>
#include <string_view>

// The first number of the configuration's "Me" line.
int joint_file_mode();
// One record's line as the file holds it (with its line end).
std::string format_joint_record_line(const JointRecord& record);
// Writes the main ring's unwritten records (at most maximum) to path: open
// mode "w" replaces the file whole (temp-then-rename), "a" appends. 1 when
// done, 0 when the file could not be written (reported; the next call tries
// again) or there is no ring.
int write_joint_file(int maximum, const std::string& path, std::string_view open_mode,
                     std::string_view barcode);
// At the end of a board: writes its file under the report number and sets
// the ring's counters back to 0. Nothing when no record was taken.
void close_joint_file(std::string_view barcode);
