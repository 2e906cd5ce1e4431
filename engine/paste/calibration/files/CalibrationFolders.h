#pragma once
// The folders the calibrations write their data files and reports to.

#include <string>

// The folder (older code's form, "c:\zqx\data\") when it is a folder or can
// be made with its parents; otherwise the installation's rooted default
// (MakeRootedPath of `rootedDefault`), which is made when it can be, and
// `usable` false.
std::string CalibrationFolderOr(const std::string& folder, const std::string& rootedDefault,
                                bool& usable);

// Writes the text to folder + fileName temp-then-rename (the folder made
// when missing); a failure goes to the log as "Error opening file <path> in
// <where>: <reason>". True when written.
bool WriteCalibrationFile(const std::string& folder, const std::string& fileName,
                          const std::string& text, const char* where);
