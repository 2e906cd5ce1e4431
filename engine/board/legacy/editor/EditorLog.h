#pragma once
// The component type editor's log: every opening, closing and change of a
// type, in a file named after the loaded database (log/edit_database.log
// for the default database).

#include <string>

// Called by the library loader: the log file follows the database, and a
// database not announced before is announced in log/edit_database.log.
void set_database_log(const std::string& databaseName);
// The log file set_database_log chose.
std::string database_log_file();
// Mode "s": the text and the type record (index, or the last one logged
// when negative) appended when editor logging is on. Mode "w": the text
// appended when logging is on, always logged and printed. Other modes do
// nothing. 1 when written, 0 when not, -1 on a write failure.
int database_log(const std::string& text, const char* mode, int record);
