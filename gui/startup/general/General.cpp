#include "gui/startup/general/General.h"

#include "gui/runtime/engine/ConsoleLists.h"
#include "gui/runtime/engine/EngineObject.h"
#include "gui/runtime/engine/EngineText.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/Conversions.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/links/LaterWindows.h"
#include "gui/startup/main/frmTheKT4.h"
#include "gui/startup/windows/frmConsoleOutput.h"

namespace gui::General
{

void InitialiseData()
{
    TraceScope trace("General::InitialiseData", Procedure::Sub);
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
    kyv::com::Bstr board;
    Check(Need(engineBoard).GetBoardTemplate(&board));
    kyv::com::Bstr version;
    const frmTheKT4* hidden = LoadedInstance<frmTheKT4>();
    if (!hidden || !hidden->theKt4)
        Raise(kErrObjectNotSet);
    Check(hidden->theKt4->KT4().GetVersion(&version));
    kyv::com::Bstr repFile;
    kyv::com::Bstr barcode;
    std::int32_t boardsInspected = 0;
    Check(Need(engineDatabase).GetSummaryDataOnInspections(&repFile, &barcode, &boardsInspected));

    const LaterWindows& later = Later();
    long long count = boardsInspected;
    if (window.objectName() == QLatin1String("frmEngineer"))
        count = later.engineerWindow ? later.engineerWindow->iEngineeringModeInspectionCount() : 0;
    else if (window.objectName() == QLatin1String("frmOperator"))
        count = later.operatorWindow ? later.operatorWindow->iTotalInspection() : 0;

    const QString barcodeText = FromEngineText(barcode);
    QString caption = level + TextOrEmpty(1200) + FromEngineText(board);
    if (guiMode == 1)
        caption += TextOrEmpty(1201) + FromEngineText(version);
    caption += QStringLiteral("    ") + TextOrEmpty(1202) + FromEngineText(repFile);
    caption += TextOrEmpty(1203) + NumberText(count);
    if (!barcodeText.isEmpty())
        caption += TextOrEmpty(1204) + barcodeText;

    if (guiMode == 1)
    {
        std::int32_t vendor = 0;
        Check(Need(engineCalibration).GetRefPlaneVendor(&vendor));
        kyv::com::Bstr vendorName;
        Check(Need(engineCalibration).GetRefPlaneVendorName(vendor, &vendorName));
        const QString name = FromEngineText(vendorName);
        if (later.operatorWindow)
        {
            later.operatorWindow->SetSelectedReferencePlane(
                name == QLatin1String("NO MORE VENDORS") ? QString() : name);
            later.operatorWindow->SetBarcodePanel(barcodeText);
        }
    }
    if (guiMode == 2 && later.engineerWindow)
        later.engineerWindow->UpdateStatusBar();
    window.setWindowTitle(caption);
}

void ShowConsoleWindow()
{
    TraceScope trace("General::ShowConsoleWindow", Procedure::Sub);
    frmConsoleOutput& console = FormInstance<frmConsoleOutput>();
    if (console.isVisible())
        return trace.Exit();
    EngineerWindowLink* engineer = Later().engineerWindow;
    if (!engineer || !engineer->lbConsoleOutput())
        Raise(kErrObjectNotSet);
    console.Prime(*engineer->lbConsoleOutput(), *console.lbConsoleOutput);
    console.ShowModeless(&engineer->Window());
}

void ShowConsoleOutputBox()
{
    TraceScope trace("General::ShowConsoleOutputBox", Procedure::Sub);
    EngineerWindowLink* engineer = Later().engineerWindow;
    if (!engineer || !engineer->lbConsoleOutput())
        Raise(kErrObjectNotSet);
    frmConsoleOutput& console = FormInstance<frmConsoleOutput>();
    console.Prime(*console.lbConsoleOutput, *engineer->lbConsoleOutput());
    console.Unload(UnloadMode::Code);
}

void DisableEnableEngineerButtons(bool enabled)
{
    TraceScope trace("General::DisableEnableEngineerButtons", Procedure::Sub,
                     "Entering with parameters (%)", enabled);
    EngineerWindowLink* engineer = Later().engineerWindow;
    if (!engineer)
        Raise(kErrObjectNotSet);
    for (const char* name : {"cmdInspect", "cmdRelease", "cmdPreferences", "cmdFind", "cmdRemake"})
    {
        QWidget* button = engineer->Window().findChild<QWidget*>(QString::fromLatin1(name));
        if (!button)
            Raise(kErrNoProperty);
        button->setEnabled(enabled);
    }
}

void SetConsoleList(QListWidget* list)
{
    const std::int32_t token = ConsoleLists::TokenOf(list);
    ConsoleLists::SetCurrent(token);
    Check(Need(engineDisplay).SetListBox(token));
}

} // namespace gui::General
