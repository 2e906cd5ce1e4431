#pragma once
// The shared procedures of the module General that the start-up builds on:
// data folders and the start values of the shared globals, the caption of
// the operator and engineer windows, and where the engine's console lines go.
// Its procedures that move the console between windows are in
// gui/startup/windows/GeneralConsole.h.

#include <QString>

namespace gui
{
class ConsoleLineList;
class Form;
} // namespace gui

namespace gui::General
{

// The folders under installRoot and the shared start values.
void InitialiseData();

// Caption of the operator or engineer window (level: string 161, 162 or 409).
void SetFormCaption(Form& window, const QString& level);

// Enables or disables the engineer window's cmdInspect, cmdRelease,
// cmdPreferences, cmdFind and cmdRemake together.
void DisableEnableEngineerButtons(bool enabled);

// Makes the engine write its console lines into the list (none: stop them):
// the list becomes current here, then IDisplay::SetListBox gets its token.
void SetConsoleList(ConsoleLineList* list);

} // namespace gui::General
