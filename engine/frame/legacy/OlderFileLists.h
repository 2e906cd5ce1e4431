#pragma once
// The older code's file listers, free disk space and text viewer.
//
// The listers fill a caller's array of name pointers, ended by a null entry.
// The names themselves live in the listers' own storage and stay valid until
// the next listing (of either lister).

// Lists the plain files matching pattern (mode 1: the import-disk folder and
// the user program file extension instead), keeping at most max - 1 names in
// listing order (by name). The count; 0 when pattern or names is null or the
// listing fails.
int list_files(const char* pattern, char** names, int max, int mode);
// As list_files (without its log line), the entries taken by last-write time
// from the oldest on, or from the newest on when newestFirst is non-zero.
int list_files_ex(const char* pattern, char** names, int max, int mode, int newestFirst);

// Free megabytes of the working folder's volume (64-bit arithmetic); -1 when
// it cannot be read.
long long free_disk_mb();

// Shows a text file in the text editor that the registry value "Program" of
// "<registry root>KT-4\TextEditor" names ("notepad.exe" when absent) and
// waits for it up to 10 minutes. Non-zero when the editor started, 0 when it
// could not be started.
int view_in_notepad(const char* file);
