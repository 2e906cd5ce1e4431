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

constexpr const char* kSwitchTrace = "LevelSwitch";

void NotThere(const char* what)
{
    General::TraceLog(kSwitchTrace, 0, QStringLiteral("% is not available"),
                      {QString::fromLatin1(what)});
}

void FocusEngineerWindow()
{
    if (EngineerWindowLink* engineer = SeamOf<EngineerWindowLink>().Find())
        engineer->Window().activateWindow();
}

void Park(frmLogin& login)
{
    SkipOnError([&login] { login.SetState(WindowState::Minimised); });
}

} // namespace

void EnterEngineerLevel(frmLogin& login)
{
    TraceScope trace("LevelSwitch::EnterEngineerLevel", Procedure::Sub);
    SkipOnError(
        []
        {
            if (OperatorWindowOpenLink* operatorWindow = SeamOf<OperatorWindowOpenLink>().Find())
                operatorWindow->CloseOperatorWindow();
            else
                NotThere("The operator window");
        });
    SkipOnError(
        []
        {
            if (frmTaskchooser* chooser = LoadedInstance<frmTaskchooser>())
                chooser->Unload(UnloadMode::Code);
        });
    // Minimising re-applies the load-time captions: the new caption comes after.
    Park(login);
    SkipOnError([&login] { login.setWindowTitle(TextOrEmpty(161)); });
    SkipOnError([] { General::SetManualInspectMode(); });
    SkipOnError(
        []
        {
            if (!operatorInAOF)
                return;
            const frmTheKT4* kt4 = LoadedInstance<frmTheKT4>();
            aofFailPosition = (kt4 ? kt4->lstFail->currentRow() : -1) + 1;
        });
    SkipOnError(
        []
        {
            if (EngineerWindowOpenLink* engineer = SeamOf<EngineerWindowOpenLink>().Find())
                engineer->ShowEngineerWindow();
            else
                NotThere("The engineer window");
        });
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
    const bool normal = login.State() == WindowState::Normal;
    const bool restoredAtEngineerLevel = normal && guiMode == 2;
    if (restoredAtEngineerLevel && engineOffline)
    {
        Park(login);
        SkipOnError(
            []
            {
                QString key;
                sharedMessageBox().MsgBoxEx(TextOrEmpty(1771), 48, TextOrEmpty(1771), QString(),
                                            0, key, 0, nullptr, QString());
            });
        FocusEngineerWindow();
        return trace.Exit();
    }
    if (restoredAtEngineerLevel && FormMod::IsFormLoaded(QStringLiteral("frmPreferences")))
    {
        Park(login);
        FocusEngineerWindow();
        return trace.Exit();
    }
    if (restoredAtEngineerLevel)
    {
        Park(login);
        SkipOnError([&login] { login.setWindowTitle(TextOrEmpty(162)); });
        SkipOnError(
            []
            {
                if (EngineerWindowOpenLink* engineer = SeamOf<EngineerWindowOpenLink>().Find())
                    engineer->CloseEngineerWindow();
                else
                    NotThere("The engineer window");
            });
        OperatorWindowOpenLink* operatorOpen = SeamOf<OperatorWindowOpenLink>().Find();
        SkipOnError(
            [operatorOpen]
            {
                if (operatorOpen)
                    operatorOpen->ShowOperatorWindow();
                else
                    NotThere("The operator window");
            });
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
