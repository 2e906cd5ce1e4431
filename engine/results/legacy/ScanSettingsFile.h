#pragma once
// The scan speed and resolution of the current board's settings file
// "cad\<view name>.pro.xml". The inspection unit writes them back when the
// camera cannot follow the board's speed; the repeatability study writes
// them for each of its settings lines.

#include <string>

// "cad\<view file name up to its first '.'>.pro.xml" under the installation
// root; the view file name itself is left as it is. Empty when that part of
// the view file name cannot name a file of the cad folder (empty, a path).
std::string scan_settings_file_path();

// Gives the first "ScanSpeed" and "ScanResolution" element anywhere below the
// document element the decimal value (an element the file lacks is appended
// to the document element) and writes the file back whole
// (temp-then-rename). False, with a log line, when the file is missing,
// cannot be parsed or cannot be written; the file is then as it was.
bool write_scan_settings_to_file(const std::string& path, int scanSpeed, int scanResolution);

// write_scan_settings_to_file on the current board's file. Always true: the
// callers go on either way; a failure is in the log.
bool write_scan_settings_to_pro_xml(int scanSpeed, int scanResolution);
