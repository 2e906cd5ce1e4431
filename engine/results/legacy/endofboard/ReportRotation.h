#pragma once
// The next report's files: the board result file under the next report
// number, "log/last_rep_file.txt" and the signature file; and the blank
// report the bus asks for.

// Writes the board's report files; 0.
int auto_rotate_report();
// IDatabase::WriteBlankRepFile: a report of the header alone under the next
// number, which then advances.
void write_blank_rep_file();
bool is_blank_rep_file_pending();
void clear_blank_rep_file_flag();
