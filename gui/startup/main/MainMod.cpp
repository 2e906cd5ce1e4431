/*
 * Runs the start-up in two halves. Main passes a series of gates in order (instance lock,
 * client-server permission, engine object, version, InitialiseKT4) and returns at the first that
 * refuses; later steps are guarded one by one, so an error there doesn't stop the rest. Main ends
 * with the task chooser loaded but not shown. The second half, CompleteInitialisation, runs when
 * the hidden window handles an asynchronous request while initialisationPending is set. The halves
 * share no locals, only the globals and the loaded forms.
 */
#include "gui/startup/main/MainMod.h"
#include "gui/startup/stage/TableJogSeam.h"

#include "gui/dialogs/messagebox/MessageBox.h"
#include "gui/dialogs/utilities/CPLCQuery.h"
#include "gui/dialogs/utilities/FormMod.h"
#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/WaitLoop.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/Conversions.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceLog.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/client/StartupClient.h"
#include "gui/startup/config/CCustomerSettings.h"
#include "gui/startup/config/Configuration.h"
#include "gui/startup/general/Account.h"
#include "gui/startup/general/General.h"
#include "gui/startup/general/MachineIOSetting.h"
#include "gui/startup/login/LoginLevel.h"
#include "gui/startup/machine/MachineSettings.h"
#include "gui/startup/main/frmTheKT4.h"
#include "gui/startup/windows/frmConsoleOutput.h"
#include "gui/startup/windows/frmSplash.h"
#include "gui/startup/windows/frmTaskchooser.h"
#include "gui/startup/windows/frmVersionErr.h"

namespace gui::MainMod
{

namespace
{

// A function-local static is built on first use, so SetStartupPlatform can fill it before Main
// without depending on the order in which source files are initialised.
StartupPlatform& Platform()
{
    static StartupPlatform platform;
    return platform;
}

// A step of the start-up: an error it raises is reported once and the
// start-up goes on with the next step.
void Step(const char* procedure, const std::function<void()>& body)
{
    RunGuarded("MainMod", procedure, body);
}

} // namespace

void SetStartupPlatform(StartupPlatform platform)
{
    // Has to happen before Main runs: with no clientServerStart set, Main returns at its second
    // gate.
    Platform() = std::move(platform);
}

void Main()
{
    TraceScope trace("MainMod::Main", Procedure::Sub);
    const StartupPlatform& platform = Platform();
    // An unset takeInstanceLock counts as permission, whereas an unset clientServerStart below
    // counts as refusal.
    if (platform.takeInstanceLock && !platform.takeInstanceLock())
        return trace.Exit();
    if (!platform.clientServerStart || platform.clientServerStart("AOIClient", "Veskor") == 0)
    {
        trace.NoExitLine();
        return;
    }
    frmTheKT4& hidden = FormInstance<frmTheKT4>();
    // Must be set before InitialiseKT4 connects the event sink, because the request handler
    // completes the start-up only while it finds this flag set.
    initialisationPending = true;
    // Fills hidden.theKt4, which the version query below dereferences. InitialiseKT4 later
    // replaces this object with one of its own.
    CreateEngineObject();
    if (engineCreateFailed)
    {
        ShowEngineNotRegistered();
        trace.NoExitLine();
        return;
    }
    frmSplash& splash = FormInstance<frmSplash>();
    splash.ShowModeless(nullptr);
    splash.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Changing a window flag makes Qt hide a window that is already visible, so the splash has to
    // be shown a second time.
    splash.show();

    QString version;
    // If the query raises, version stays an empty string, and the comparison below then fails
    // against any non-empty kGuiVersion.
    Step("Main", [&] { version = StartupClient(*hidden.theKt4).Version(); });
    engineVersion = version;
    // The whole string has to match; there is no range of compatible versions.
    if (engineVersion != QLatin1String(kGuiVersion))
    {
        FormInstance<frmVersionErr>().ShowModal(nullptr);
        FormMod::UnloadAllForms();
        trace.NoExitLine();
        General::TraceLog("MainMod::VerifySoftwareVersions", -1,
                          QStringLiteral("Exiting via Exit Sub"));
        return;
    }
    // False covers both a start-up error that StartupGoesOn rejects and a run-time error caught
    // inside, which has already been shown to the user by then.
    if (!hidden.InitialiseKT4(hidden.Handle(), 0))
    {
        FormMod::UnloadAllForms();
        return trace.Exit();
    }
    // Each call has a Step of its own, so an error skips the rest of that call only and not the
    // calls after it.
    Step("Main", [] { General::InitialiseData(); });
    Step("Main", [] { Configuration::ReadInterfaceConfiguration(); });
    showConfirmationDialogs = true;
    Step("Main", [] { windowsUserName = Account::GetUser(); });
    Step("Main", [] { customerSettings = std::make_unique<CCustomerSettings>(); });
    Step("Main", [] { MachineIOSetting::IsMachineIOEnabled(); });
    plcQuery = std::make_shared<CPLCQuery>();
    // The task chooser's engineer button opens the login from now on.
    static SeamInstallation loginLevel = InstallLoginLevel();
    // Regions drawn on the display jog the table at its edges.
    static SeamInstallation tableJog = InstallTableJog();
    // Loads the form without showing it. CompleteInitialisation shows it once the splash has gone.
    Step("Main", [] { FormInstance<frmTaskchooser>(); });
    Step("Main", [] { General::ReadAWASettings(); });
}

void CreateEngineObject()
{
    // Assumes failure first and clears the flag only after CreateObject has returned, so an
    // exception from any point leaves it set. The result reaches Main through this global, not
    // through a return value.
    engineCreateFailed = true;
    try
    {
        FormInstance<frmTheKT4>().theKt4 = Engine().CreateObject();
        engineCreateFailed = false;
    }
    catch (const std::exception&)
    {
        // Left to the caller: engineCreateFailed stays True.
    }
}

void ShowEngineNotRegistered()
{
    const QString prompt = TextOrEmpty(1978) + QStringLiteral("\r\n") + TextOrEmpty(1979);
    QString key;
    sharedMessageBox().MsgBoxEx(prompt, 16, QString(), QString(), 0, key, 0, nullptr, QString());
    // LoadedInstance finds the window only if it is loaded, so nothing is created just to be
    // closed. InitialiseKT4 can reach this too, while its own window is still running the call.
    if (frmTheKT4* hidden = LoadedInstance<frmTheKT4>())
        hidden->Unload(UnloadMode::Code);
}

void CompleteInitialisation()
{
    TraceScope trace("MainMod::CompleteInitialisation", Procedure::Sub);
    // InitialiseKT4 leaves frmSystemError open without blocking when the barcode module failed.
    // The start-up waits here until the user has closed it.
    WaitUntil([] { return !FormMod::IsFormLoaded(QStringLiteral("frmSystemError")); });
    const StartupClient engine;
    Step("CompleteInitialisation", [&] { engine.LoadAlternativeTypes(); });
    Step("CompleteInitialisation",
         [&]
         {
             // Both branches start in kyvManual; only the call differs, depending on whether
             // machine IO is on.
             if (MachineIOSetting::MCIO_ON())
                 engine.SetInspectionMode(kyvManual, kyvOne);
             else
                 engine.SetInspectionModeOpto(kyvManual);
         });
    Step("CompleteInitialisation", [&] { applicationMode = engine.ApplicationMode(); });
    // Has to run before the splash is unloaded: the splash owns the list box that InitialiseKT4
    // registered as the console list. Its lines are handed to the console window if they were on
    // show, otherwise the console list is set to null.
    Step("CompleteInitialisation",
         []
         {
             frmSplash* splash = LoadedInstance<frmSplash>();
             if (splash && splash->ShowingConsoleOutput())
                 FormInstance<frmConsoleOutput>().Prime(
                     *splash->lbConsoleOutput, *FormInstance<frmConsoleOutput>().lbConsoleOutput);
             else
                 General::SetConsoleList(nullptr);
         });
    // While frmSplash is loaded, theKt4_EvProgress drops the progress meant for the separate
    // progress window, so that window can only appear after this.
    if (frmSplash* splash = LoadedInstance<frmSplash>())
        splash->Unload(UnloadMode::Code);
    Step("CompleteInitialisation", [] { FormInstance<frmTaskchooser>().ShowModeless(nullptr); });
    Step("CompleteInitialisation", [&] { engine.SetMessagePipeAsActive(); });
    Step("CompleteInitialisation", [] { FormInstance<frmTaskchooser>().CheckPLCPrograms(); });
    Step("CompleteInitialisation", [] { General::GetBackupStatus(); });
    Step("CompleteInitialisation", [] { General::ReadErrorColours(); });
}

QString BuildTextColumn(const QString& text, const QString& width, bool rightAlign)
{
    TraceScope trace("MainMod::BuildTextColumn", Procedure::Function,
                     "Entering with parameters (%, %, %)", text, width, rightAlign);
    // Width arrives as text. The length test below uses the number as written, the padding uses
    // this integer.
    const int columns = CInt(width);
    // A text exactly as long as the width passes this test and fills the column with no padding.
    if (NumberFromText(width).value_or(0) < text.size())
        return text;
    QString column(std::max(columns, 0), u' ');
    const int copied =
        std::min<int>(static_cast<int>(text.size()), static_cast<int>(column.size()));
    // With "abc" and width "5", copied is 3: right-aligned, the text replaces positions 2 to 4 and
    // gives "  abc"; left-aligned, it replaces 0 to 2 and gives "abc  ".
    if (rightAlign)
        column.replace(column.size() - copied, copied, text.left(copied));
    else
        column.replace(0, copied, text.left(copied));
    return column;
}

} // namespace gui::MainMod
