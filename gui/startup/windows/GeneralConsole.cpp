/*
 * Switches the engine's console output between the engineer window's list and the console window's
 * list. Both directions go through frmConsoleOutput::Prime with the arguments swapped, and both
 * need the engineer window with its list.
 */
#include "gui/startup/windows/GeneralConsole.h"

#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/links/LaterWindows.h"
#include "gui/startup/windows/frmConsoleOutput.h"

namespace gui::General
{

namespace
{

// The engineer window with its console list, or error 91.
EngineerWindowLink& EngineerWithConsole()
{
    EngineerWindowLink* engineer = SeamOf<EngineerWindowLink>().Find();
    if (!engineer || !engineer->lbConsoleOutput())
        Raise(kErrObjectNotSet);
    return *engineer;
}

} // namespace

void ShowConsoleWindow()
{
    TraceScope trace("General::ShowConsoleWindow", Procedure::Sub);
    frmConsoleOutput& console = FormInstance<frmConsoleOutput>();
    // A visible console has been primed already; priming again would copy the engineer's lines a
    // second time.
    if (console.isVisible())
        return trace.Exit();
    EngineerWindowLink& engineer = EngineerWithConsole();
    console.Prime(*engineer.lbConsoleOutput(), *console.lbConsoleOutput);
    console.ShowModeless(&engineer.Window());
}

void ShowConsoleOutputBox()
{
    TraceScope trace("General::ShowConsoleOutputBox", Procedure::Sub);
    EngineerWindowLink& engineer = EngineerWithConsole();
    frmConsoleOutput& console = FormInstance<frmConsoleOutput>();
    // Has to come before Unload: it reads the console window's list and moves the engine's output
    // off it first.
    console.Prime(*console.lbConsoleOutput, *engineer.lbConsoleOutput());
    console.Unload(UnloadMode::Code);
}

} // namespace gui::General
