#pragma once
// The GUI's interface language, kept across restarts in the one-line file
// "Interface.txt" of the data folder ("Language English", "Language Francais"
// or "Language Japanese").

#include <QString>

namespace gui::Configuration
{

// Sets languageOffset from the file; a missing or unreadable file leaves
// English (or what was read before the failure).
void ReadInterfaceConfiguration();
// Writes the file from languageOffset, whole or not at all: a failed write
// leaves the old file.
void SaveInterfaceConfiguration();

// The file's full path.
QString InterfaceFile();

} // namespace gui::Configuration
