#pragma once
// The shared procedures of the module General that the start-up builds on:
// data folders and the start values of the shared globals, the caption of
// the operator and engineer windows, and where the engine's console lines go.

#include <QListWidget>
#include <QString>

namespace gui
{
class Form;
}

namespace gui::General
{

// The folders under installRoot and the shared start values.
void InitialiseData();

// Caption of the operator or engineer window (level: string 161, 162 or 409).
void SetFormCaption(Form& window, const QString& level);

// Moves the engine's console lines into the console window (shown owned by
// the engineer window), and back into the engineer window's list.
void ShowConsoleWindow();
void ShowConsoleOutputBox();

// Enables or disables the engineer window's cmdInspect, cmdRelease,
// cmdPreferences, cmdFind and cmdRemake together.
void DisableEnableEngineerButtons(bool enabled);

// Makes the engine write its console lines into the list (none: stop them):
// the list becomes current here, then IDisplay::SetListBox gets its token.
void SetConsoleList(QListWidget* list);

} // namespace gui::General
