#pragma once
// Report numbering: the number that names every per-board file
// ("rep/zqx%03d.rep" and its companions). Numbers run 1 .. the configured
// maximum and wrap; the count of boards dumped is restored once per process
// from "log/last_rep_file.txt", else from the newest report file on disk.

#include <string>
#include <vector>

// The report number of the board being written (restoring the count on
// first use).
int get_rep_file_number();
// The number before it, wrapping to the maximum.
int get_previous_rep_file_number();
// The configured maximum (512 .. 5120).
int get_max_rep_files();
// The count restored from "log/last_rep_file.txt": the last number used; 0
// without the file, or when its option bit is off.
int read_last_rep_file();
// The number after the first `marker` at or after index 1 of the newest file
// that matches `pattern` ("rep/zqx*.rep"); 0 without one.
int get_file_number(const char* pattern, char marker);
// The full path of the last written report (the previous number), e.g.
// "c:\zqx\rep\zqx512.rep".
std::string get_zqx_rep_file_path();

namespace kyv::results
{

// The last number used as "log/last_rep_file.txt" names it, from its lines
// (at most two are read): both 0 gives 0, one gives that one, 1 and the
// maximum give 1 (the other line has wrapped), otherwise the larger.
int LastReportNumberFromLines(const std::vector<std::string>& lines, int maximum);
// The number a report path holds ("rep/zqx007.rep" gives 7): the digits from
// index 7 up to its first "." when that lies at index 8 or later; else 0.
int ReportNumberOfPath(const std::string& path);

} // namespace kyv::results
