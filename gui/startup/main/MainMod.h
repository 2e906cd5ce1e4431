#pragma once
// The GUI program's start-up and shut-down: Main refuses a second copy, asks
// the instance library for permission, creates the engine object, checks
// the engine's version, connects to the engine and loads the task chooser;
// the engine's first EvAsynchRequest completes the start-up.

#include "gui/startup/general/GuiVersion.h"

#include <QString>

#include <functional>

namespace gui::MainMod
{

// What Main asks of the platform (the program's own in the program; a test
// scripts them).
struct StartupPlatform
{
    // True when no other copy of the GUI runs (the copy keeps the lock).
    std::function<bool()> takeInstanceLock;
    // The instance library's ClientServerStart: 0 means the GUI must not start.
    std::function<int(const char* client, const char* server)> clientServerStart;
};
void SetStartupPlatform(StartupPlatform platform);

void Main();
void CreateEngineObject();
void ShowEngineNotRegistered();
void CompleteInitialisation();
// Pads text to a column of `width` characters (right-aligned or left-aligned);
// a longer text is returned unchanged.
QString BuildTextColumn(const QString& text, const QString& width, bool rightAlign);

} // namespace gui::MainMod
