/*
 * Sets the start values of the shared globals and keeps the operator and engineer windows in step
 * with the engine. InitialiseData builds the folder paths from installRoot, which must therefore
 * be set before it runs. The window procedures reach the operator and engineer windows through
 * links that can be absent, and fetch their figures from the engine through a StartupClient.
 * SetConsoleList switches the target of the engine's console lines.
 */
#include "gui/startup/general/General.h"

#include "gui/runtime/engine/ConsoleLists.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/forms/Form.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/Conversions.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/client/StartupClient.h"
#include "gui/startup/links/LaterWindows.h"

namespace gui::General
{

void InitialiseData()
{
    TraceScope trace("General::InitialiseData", Procedure::Sub);
    // The parts are joined without adding a separator, so installRoot has to end with a backslash.
    // Each folder ends with one too, which lets callers append a file name directly.
    cadFolder = installRoot + QStringLiteral("cad\\");
    logFolder = installRoot + QStringLiteral("log\\");
    repFolder = installRoot + QStringLiteral("rep\\");
    imgFolder = installRoot + QStringLiteral("img\\");
    dataFolder = installRoot + QStringLiteral("data\\");
    asyncRequestPending = true;
    engineerReady = false;
    guiMode = 0;
    windowsUserName = TextOrEmpty(81);
    emStopDialogShown = false;
    // -1 means that the engine's state is not known yet; the check before a board load lets the
    // load through in that case.
    systemState = -1;
    appClosing = false;
    dumpFormTexts = false;
    stageKeysActive = true;
    operatorLevelActive = false;
    guiVariantSwitch = true;
}

void SetFormCaption(Form& window, const QString& level)
{
    TraceScope trace("General::SetFormCaption", Procedure::Sub,
                     "Entering with parameters (<%>%, %)", window.objectName(), window.objectName(),
                     level);
    const StartupClient engine;
    const QString board = engine.BoardTemplate();
    const QString version = engine.Version();
    const StartupClient::InspectionSummary summary = engine.SummaryDataOnInspections();

    OperatorWindowLink* operatorWindow = SeamOf<OperatorWindowLink>().Find();
    EngineerWindowLink* engineerWindow = SeamOf<EngineerWindowLink>().Find();
    // The engine's total is only the fallback: the engineer and operator windows, told apart by
    // object name, show their own counts, or 0 when their link is absent.
    long long count = summary.boardsInspected;
    if (window.objectName() == QLatin1String("frmEngineer"))
        count = engineerWindow ? engineerWindow->iEngineeringModeInspectionCount() : 0;
    else if (window.objectName() == QLatin1String("frmOperator"))
        count = operatorWindow ? operatorWindow->iTotalInspection() : 0;

    const QString& barcodeText = summary.barcode;
    // The caption grows in a fixed order: level, board, version (only in mode 1), report file,
    // count, and the barcode when there is one.
    QString caption = level + TextOrEmpty(1200) + board;
    if (guiMode == 1)
        caption += TextOrEmpty(1201) + version;
    caption += QStringLiteral("    ") + TextOrEmpty(1202) + summary.repFile;
    caption += TextOrEmpty(1203) + NumberText(count);
    if (!barcodeText.isEmpty())
        caption += TextOrEmpty(1204) + barcodeText;

    if (guiMode == 1)
    {
        // "NO MORE VENDORS" is an answer in place of a vendor's name, so the operator window gets
        // an empty name for it.
        const QString name = engine.RefPlaneVendorName(engine.RefPlaneVendor());
        if (operatorWindow)
        {
            operatorWindow->SetSelectedReferencePlane(
                name == QLatin1String("NO MORE VENDORS") ? QString() : name);
            operatorWindow->SetBarcodePanel(barcodeText);
        }
    }
    if (guiMode == 2 && engineerWindow)
        engineerWindow->UpdateStatusBar();
    window.setWindowTitle(caption);
}

void DisableEnableEngineerButtons(bool enabled)
{
    TraceScope trace("General::DisableEnableEngineerButtons", Procedure::Sub,
                     "Entering with parameters (%)", enabled);
    EngineerWindowLink* engineer = SeamOf<EngineerWindowLink>().Find();
    if (!engineer)
        Raise(kErrObjectNotSet);
    // The buttons are switched in this order, and a missing one raises an error when its turn
    // comes, after those before it have already changed.
    for (const char* name : {"cmdInspect", "cmdRelease", "cmdPreferences", "cmdFind", "cmdRemake"})
    {
        QWidget* button = engineer->Window().findChild<QWidget*>(QString::fromLatin1(name));
        if (!button)
            Raise(kErrNoProperty);
        button->setEnabled(enabled);
    }
}

void SetConsoleList(ConsoleLineList* list)
{
    // The engine is given a token for the list, not its pointer. The list becomes current first,
    // so that the token already refers to the current list when the engine receives it.
    const std::int32_t token = ConsoleLists::TokenOf(list);
    ConsoleLists::SetCurrent(token);
    StartupClient().SetListBox(token);
}

} // namespace gui::General
