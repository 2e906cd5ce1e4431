/*
 * Carries out the change between the operator and the engineer level on behalf of the login
 * window. EnterEngineerLevel runs once a login has been accepted; the way back starts in Restored,
 * which tells a request to change level from a plain display of the login by the window state and
 * guiMode. The other windows are reached through seams or as loaded instances, so the sequence
 * goes on when one of them is absent.
 */
#include "gui/startup/login/LevelSwitch.h"

#include "gui/dialogs/messagebox/MessageBox.h"
#include "gui/dialogs/utilities/FormMod.h"
#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/inspection/InspectionControl.h"
#include "gui/startup/links/LaterWindows.h"
#include "gui/startup/login/LoginSteps.h"
#include "gui/startup/login/frmLogin.h"
#include "gui/startup/main/frmTheKT4.h"
#include "gui/startup/windows/frmConsoleOutput.h"
#include "gui/startup/windows/frmTaskchooser.h"

namespace gui::LevelSwitch
{

namespace
{

constexpr const char* kLevelSwitchTrace = "LevelSwitch";

void LevelWindowMissing(const char* what)
{
    General::TraceLog(kLevelSwitchTrace, 0, QStringLiteral("% is not available"),
                      {QString::fromLatin1(what)});
}

// Asks a main window's seam; without one the switch goes on without it.
template <class Link> void AskWindow(const char* what, void (Link::*call)())
{
    // The seam is looked up at the moment of the call, and Link is deduced from the member
    // pointer, so a caller names just the method it wants.
    SkipOnError(
        [what, call]
        {
            if (Link* link = SeamOf<Link>().Find())
                (link->*call)();
            else
                LevelWindowMissing(what);
        });
}

void FocusEngineerWindow()
{
    if (EngineerWindowLink* engineer = SeamOf<EngineerWindowLink>().Find())
        engineer->Window().activateWindow();
}

void ParkLogin(frmLogin& login)
{
    SkipOnError([&login] { login.SetState(WindowState::Minimised); });
}

} // namespace

void EnterEngineerLevel(frmLogin& login)
{
    TraceScope trace("LevelSwitch::EnterEngineerLevel", Procedure::Sub);
    AskWindow("The operator window", &OperatorWindowOpenLink::CloseOperatorWindow);
    SkipOnError(
        []
        {
            if (frmTaskchooser* chooser = LoadedInstance<frmTaskchooser>())
                chooser->Unload(UnloadMode::Code);
        });
    // Minimising re-applies the load-time captions: the new caption comes after.
    ParkLogin(login);
    SkipOnError([&login] { login.setWindowTitle(TextOrEmpty(161)); });
    SkipOnError([] { General::SetManualInspectMode(); });
    SkipOnError(
        []
        {
            if (!operatorInAOF)
                return;
            // currentRow() counts from 0 and gives -1 for no selection, while the stored position
            // counts from 1: row 4 becomes 5, and no selection or no loaded window becomes 0.
            const frmTheKT4* kt4 = LoadedInstance<frmTheKT4>();
            aofFailPosition = (kt4 ? kt4->lstFail->currentRow() : -1) + 1;
        });
    AskWindow("The engineer window", &EngineerWindowOpenLink::ShowEngineerWindow);
    // Comes after the engineer window is shown, because ShowConsole looks up that window and its
    // list box.
    SkipOnError(
        [&login]
        {
            if (LoadedInstance<frmConsoleOutput>())
                login.ShowConsole();
        });
}

void Restored(frmLogin& login)
{
    TraceScope trace("LevelSwitch::Restored", Procedure::Sub);
    // Read once, before ParkLogin changes it. Parking can lead back in here with the login
    // minimised; both flags are then false and the nested call does nothing.
    const bool normal = login.State() == WindowState::Normal;
    const bool restoredAtEngineerLevel = normal && guiMode == 2;
    if (restoredAtEngineerLevel && engineOffline)
    {
        ParkLogin(login);
        SkipOnError([] { ShowMessage(TextOrEmpty(1771), 48, TextOrEmpty(1771)); });
        FocusEngineerWindow();
        return trace.Exit();
    }
    // With the preferences loaded the level stays as it is, without a message: the login goes back
    // to minimised and the engineer window gets the focus.
    if (restoredAtEngineerLevel && FormMod::IsFormLoaded(QStringLiteral("frmPreferences")))
    {
        ParkLogin(login);
        FocusEngineerWindow();
        return trace.Exit();
    }
    if (restoredAtEngineerLevel)
    {
        ParkLogin(login);
        SkipOnError([&login] { login.setWindowTitle(TextOrEmpty(162)); });
        AskWindow("The engineer window", &EngineerWindowOpenLink::CloseEngineerWindow);
        AskWindow("The operator window", &OperatorWindowOpenLink::ShowOperatorWindow);
        // Looks up the operator window after it was asked to show, to pass it to the console; if
        // there is none, the console is shown with a null pointer instead.
        SkipOnError(
            []
            {
                frmConsoleOutput* console = LoadedInstance<frmConsoleOutput>();
                OperatorWindowLink* operatorWindow = SeamOf<OperatorWindowLink>().Find();
                if (console)
                    console->ShowModeless(operatorWindow ? &operatorWindow->Window() : nullptr);
            });
        return;
    }
    if (normal)
        SkipOnError([&login] { login.ShowModeless(); });
}

} // namespace gui::LevelSwitch
