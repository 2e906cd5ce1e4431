#pragma once
// The dated backup of the scales file before a manual scaling: scale.wqn of
// the data folder copied to dataold under the installation root, named by
// the day only ("scale(05-03-2024).wqn"), so a second backup on the same
// day replaces the first. The save dialog serves as the confirmation; the
// name and folder picked in it are not used.

#include <QString>

namespace gui::ScalesBackup
{

// "(dd-mm-yyyy)" of the runtime clock's today.
QString DateText();
// installRoot & "dataold\scale" & date text & ".wqn".
QString TargetPath();
// Asks, then copies; a cancelled dialog or an error before the copy ends
// it silently, a failed copy shows message 678.
void Run();

} // namespace gui::ScalesBackup
