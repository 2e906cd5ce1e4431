#pragma once
// The engineering window of the road cases as its load will make it: bound
// to the engine's display, its picture the view port's size, its display
// and window seams installed while the handle lives. The window unloads
// itself at the end of the test (or with the fixture's tear-down).

#include "gui/engineer/window/frmEngineer.h"
#include "gui/runtime/links/Seam.h"
#include "gui/runtime/services/ScriptedServices.h"

namespace guitest
{

struct EngineerOnDisplay
{
    gui::frmEngineer* window = nullptr;
    gui::SeamInstallation display;
    gui::SeamInstallation engineer;
    int viewWidth = 0;
    int viewHeight = 0;
};

EngineerOnDisplay ShowEngineerOnDisplay();

// From the task chooser: the machine's first engineer created, then logged
// in with the engineer button. The engineering window it opens; null (with
// the test failed) when a step did not come.
gui::frmEngineer* LogInAsFirstEngineer(gui::ScriptedDialogs& dialogs);

} // namespace guitest
