#pragma once
// The steps the engineering window's commands share.

#include <QString>

#include <optional>

namespace gui
{

class frmEngineer;
class LaterWindowLink;

namespace CommandSteps
{

// The file list no longer shows linked files, and the table may move again.
void LeaveLinkedFiles();
// The device editor: unloaded; or hidden around a step and shown again.
void CloseDeviceEditor();
void HideDeviceEditor();
void ReshowDeviceEditor(frmEngineer& window);
// Side panel 2 with the images of the folder, which the engine then
// inspects from.
void ListImages(frmEngineer& window, const QString& folder);
// The text of the file list's selected row; nothing without one.
std::optional<QString> SelectedItem(const frmEngineer& window);
// The selected row when it is a plain file name (a name from a folder the
// user picked never names a file elsewhere); nothing otherwise (traced).
std::optional<QString> SelectedPlainName(const frmEngineer& window, const char* command);
// The engine's image folder joined with a file name.
QString ImagePath(const QString& name);
// Leaves the linked files and switches the main display to the view.
void ShowView(frmEngineer& window, int mode);
// The system's plain box with the information icon.
void ShowInformation(const QString& prompt);
// A command whose window this program does not have yet.
void TracePending(const QString& id, const char* window);
// A later feature's window shown modeless over the engineering window (or
// brought forward); without the feature (null) the command is traced as
// pending.
void ShowLaterWindow(LaterWindowLink* link, frmEngineer& window, const QString& id,
                     const char* name);

} // namespace CommandSteps
} // namespace gui
