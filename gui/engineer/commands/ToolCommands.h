#pragma once
// The commands of the engineering window's tools, as tables of rows by job:
// a tool id and what a click on it does. A row without an action belongs to
// a window this program does not have yet: its tool is disabled, and a click
// that still arrives (a state set from code) is traced and does nothing.

#include <QString>
#include <QStringList>

#include <vector>

namespace gui
{

class frmEngineer;

struct ToolCommand
{
    const char* id;
    void (*run)(frmEngineer& window);
    // The window or program the command opens, named in the trace while
    // the row has no action.
    const char* pendingWindow = nullptr;
};

// By job, each in its own file.
const std::vector<ToolCommand>& PanelCommands();    // side panel and file list
const std::vector<ToolCommand>& ViewCommands();     // main display views, zoom
const std::vector<ToolCommand>& BoardCommands();    // board programs, saved images
const std::vector<ToolCommand>& LocationCommands(); // a location on the display
const std::vector<ToolCommand>& TrainingCommands(); // training, device types
const std::vector<ToolCommand>& FiducialCommands(); // fiducials, dual-lane set-up

// The row of a tool id (compared with case), or nullptr: the menus, the
// separators and the tools of no command do nothing.
const ToolCommand* FindToolCommand(const QString& id);
// The ids of the rows without an action.
QStringList PendingToolIds();

} // namespace gui
