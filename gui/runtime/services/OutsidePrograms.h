#pragma once
// Where the outside programs lie: the 3-D viewer at the machine's setting,
// the device-options program in the GUI program's own folder. Both paths are
// Windows-style texts for the program service.

#include <QString>

namespace gui
{

// The viewer's path: "KT-4\GUISettings" "GlyptorPath", or the folder it
// was first installed in.
QString GlyptorPath();

// The GUI program's own folder (Windows-style, no trailing backslash): the
// folder set last, else the folder of the running program when it lies
// under the drives folder, else empty (no program is found there).
QString ProgramFolder();
// Moves the program's folder (a test placing its own programs there); an
// empty text goes back to the running program's folder.
void SetProgramFolder(const QString& windowsFolder);

// The device-options program beside the GUI program; empty when the
// program's folder is unknown.
QString ParvanePath();

} // namespace gui
