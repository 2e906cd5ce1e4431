/*
 * Lets the user set the width limits and run the conveyor's width calibration. OK stores the
 * limits, sends the left-sensor width, switches the outputs on and, 600 ms later, enables its own
 * watch timer together with the process time-out of the width page. The watch looks for the PLC's
 * calibrating input going on and then off, and hands the result to the page's
 * DealWithAWAProcedureCompletion, which unloads this window. Loading switches the page's polling
 * and controls off, and Form_Unload gives them back. Two further methods derive the stage type
 * from a PLC reply.
 */
#include "gui/setup/conveyor/frmCalibrateAWA.h"

#include "gui/dialogs/utilities/CPLCQuery.h"
#include "gui/dialogs/wait/frmWait.h"
#include "gui/operator/general/DialogParts.h"
#include "gui/runtime/controls/values/NumericBox.h"
#include "gui/runtime/forms/CaptionSteps.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceLog.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/setup/client/SetupClient.h"
#include "gui/setup/common/SetupParts.h"
#include "gui/setup/conveyor/frmAutoWidthAdjust.h"
#include "gui/startup/client/StartupClient.h"
#include "gui/startup/general/CRegistry.h"

#include <cmath>

namespace gui
{

namespace
{

// The number boxes share one column and differ in their top. The maximum set here is a default;
// the constructor and Form_Load set and enable the narrower ranges.
NumericBox* Box(QWidget* parent, const char* name, int top)
{
    auto* box = PlaceNamed(new NumericBox(name, parent), name, 2400, top, 1215, 315);
    box->SetDecimals(1);
    box->SetStep(0.1);
    box->SetMaximum(100000);
    return box;
}

// Null when the width page is not loaded, so callers check it before use.
frmAutoWidthAdjust* WidthPage()
{
    return LoadedInstance<frmAutoWidthAdjust>();
}

// Differs from the width page's own key in case only; Windows registry key names ignore case, so
// both name one key.
QString WidthKey()
{
    return registryRoot + QStringLiteral("KT-4\\MachineIO\\default");
}

} // namespace

frmCalibrateAWA::frmCalibrateAWA()
    : Form("frmCalibrateAWA"), fraCalibrateInstructions(SetupParts::Frame(
                                   this, "fraCalibrateInstructions", 120, 120, 5415, 4455)),
      lblCalibrateAWAInstructionSix(DialogLabel(
          fraCalibrateInstructions, "lblCalibrateAWAInstructionSix", 120, 3000, 5175, 615)),
      fraCalibrateParameters(
          SetupParts::Frame(this, "fraCalibrateParameters", 5640, 120, 3855, 4455)),
      frmStages(SetupParts::Frame(fraCalibrateParameters, "frmStages", 120, 240, 3615, 615)),
      OptMultiStage(PlaceNamed(new QRadioButton(frmStages), "OptMultiStage", 120, 240, 1575, 285)),
      optSingleStage(
          PlaceNamed(new QRadioButton(frmStages), "optSingleStage", 1800, 240, 1575, 285)),
      fraHomeParameters(
          SetupParts::Frame(fraCalibrateParameters, "fraHomeParameters", 120, 900, 3615, 2535)),
      lblLeftSensorWidth(DialogLabel(fraHomeParameters, "lblLeftSensorWidth", 120, 300, 2175, 255)),
      NumBoxLeftSensorWidth(Box(fraHomeParameters, "NumBoxLeftSensorWidth", 240)),
      lblLeftShuttleWidth(
          DialogLabel(fraHomeParameters, "lblLeftShuttleWidth", 120, 720, 2175, 255)),
      NumBoxLeftShuttleWidth(Box(fraHomeParameters, "NumBoxLeftShuttleWidth", 660)),
      lblRightShuttleWidth(
          DialogLabel(fraHomeParameters, "lblRightShuttleWidth", 120, 1140, 2175, 255)),
      NumBoxRightShuttleWidth(Box(fraHomeParameters, "NumBoxRightShuttleWidth", 1080)),
      lblAWAMinWidth(DialogLabel(fraHomeParameters, "lblAWAMinWidth", 120, 1560, 2175, 255)),
      NumBoxMinWidth(Box(fraHomeParameters, "NumBoxMinWidth", 1500)),
      lblAWAMaxWidth(DialogLabel(fraHomeParameters, "lblAWAMaxWidth", 120, 1980, 2175, 255)),
      NumBoxMaxWidth(Box(fraHomeParameters, "NumBoxMaxWidth", 1920)),
      cmdSetAWAWidths(
          DialogButton(fraCalibrateParameters, "cmdSetAWAWidths", 120, 3600, 3615, 375)),
      cmdOk(DialogButton(this, "cmdOk", 5640, 4140, 1815, 375)),
      cmdCancel(DialogButton(this, "cmdCancel", 7680, 4140, 1815, 375)),
      tmrAWACalibrationFinished(Timers().CreateTimer())
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Calibrate Auto Width Adjust"));
    SizeTwips(*this, 9630, 4710);
    setFixedSize(size());
    // The first five texts stand 540 twips apart, at 300, 840, 1380, 1920 and 2460. The sixth goes
    // to 3660, under lblCalibrateAWAInstructionSix, which ends at 3000 + 615 = 3615. Names count
    // from 1, indexes from 0.
    for (std::size_t i = 0; i < lblCalibrateAWAInstructions.size(); ++i)
    {
        const QByteArray name = "lblCalibrateAWAInstructions_" + QByteArray::number(int(i) + 1);
        const int top = i < 5 ? 300 + static_cast<int>(i) * 540 : 3660;
        lblCalibrateAWAInstructions[i] =
            DialogLabel(fraCalibrateInstructions, name.constData(), 120, top, 5175, 495);
        lblCalibrateAWAInstructions[i]->setWordWrap(true);
    }
    lblCalibrateAWAInstructionSix->setWordWrap(true);
    NumBoxLeftShuttleWidth->SetStep(0);
    NumBoxLeftSensorWidth->SetMinimum(50);
    NumBoxLeftSensorWidth->SetMaximum(540);
    NumBoxLeftSensorWidth->SetMinimumEnabled(true);
    NumBoxLeftSensorWidth->SetMaximumEnabled(true);
    // The minimum width position lies at least 1 mm inside the left sensor.
    NumBoxLeftSensorWidth->OnChange(
        [this] { NumBoxMinWidth->SetMaximum(NumBoxLeftSensorWidth->Value() - 1); });
    connect(cmdSetAWAWidths, &QPushButton::clicked, this,
            [this] { Guarded("cmdSetAWAWidths_Click", [this] { SetMinMaxWidths(); }); });
    connect(cmdOk, &QPushButton::clicked, this,
            [this] { Guarded("cmdOk_Click", [this] { cmdOk_Click(); }); });
    connect(cmdCancel, &QPushButton::clicked, this,
            [this] { Guarded("cmdCancel_Click", [this] { Unload(); }); });
    tmrAWACalibrationFinished->SetInterval(200);
    tmrAWACalibrationFinished->OnTick(
        [this] {
            Guarded("tmrAWACalibrationFinished_Timer",
                    [this] { tmrAWACalibrationFinished_Timer(); });
        });
}

void frmCalibrateAWA::Form_Load()
{
    TraceScope trace("frmCalibrateAWA::Form_Load", Procedure::Sub);
    TextStep(1865, CaptionOf(fraCalibrateInstructions));
    // Texts 1858 to 1862 fill the first five labels. The separate label takes 1863 and the array's
    // sixth 1864, matching their order from top to bottom.
    for (std::size_t i = 0; i < 5; ++i)
        TextStep(1858 + static_cast<int>(i), CaptionOf(lblCalibrateAWAInstructions[i]));
    TextStep(1863, CaptionOf(lblCalibrateAWAInstructionSix));
    TextStep(1864, CaptionOf(lblCalibrateAWAInstructions[5]));
    TextStep(1846, CaptionOf(fraCalibrateParameters));
    TextStep(1847, CaptionOf(frmStages));
    TextStep(1848, CaptionOf(OptMultiStage));
    TextStep(1849, CaptionOf(optSingleStage));
    TextStep(1850, CaptionOf(fraHomeParameters));
    TextStep(1851, CaptionOf(lblLeftSensorWidth));
    TextStep(1852, CaptionOf(lblLeftShuttleWidth));
    TextStep(1853, CaptionOf(lblRightShuttleWidth));
    TextStep(1854, CaptionOf(lblAWAMinWidth));
    TextStep(1855, CaptionOf(lblAWAMaxWidth));
    TextStep(1856, CaptionOf(cmdSetAWAWidths));
    cmdSetAWAWidths->setToolTip(QStringLiteral("Sets Minimum and Maximum width in registry"));
    TextStep(1857, CaptionOf(cmdOk));
    TextStep(31, CaptionOf(cmdCancel));
    emStopFullScreenAllowed = false;
    frmAutoWidthAdjust* page = WidthPage();
    // Copied once from the page's last poll; polling stops below, so the value does not change
    // while the user works on it.
    NumBoxLeftSensorWidth->SetValue(page ? page->dLeftSensorWidth : 0);
    optSingleStage->setEnabled(true);
    optSingleStage->setChecked(true);
    NumBoxLeftShuttleWidth->setEnabled(false);
    NumBoxRightShuttleWidth->setEnabled(false);
    OptMultiStage->setEnabled(false);
    NumBoxMinWidth->SetMinimum(50);
    NumBoxMinWidth->SetMinimumEnabled(true);
    // Applies the OnChange rule to the value just loaded: a sensor at 540 allows a minimum width
    // of up to 539.
    NumBoxMinWidth->SetMaximum(NumBoxLeftSensorWidth->Value() - 1);
    NumBoxMinWidth->SetMaximumEnabled(true);
    NumBoxMaxWidth->SetMinimum(200);
    NumBoxMaxWidth->SetMaximum(1000);
    NumBoxMaxWidth->SetMinimumEnabled(true);
    NumBoxMaxWidth->SetMaximumEnabled(true);
    if (page)
    {
        // The page's polling would otherwise go on asking the PLC, and its buttons could start a
        // move while this window is open.
        page->TmrPollCurrentAWaConveyorWidth->SetEnabled(false);
        page->EnableAllAWAControls(false);
    }
    tmrAWACalibrationFinished->SetEnabled(false);
    const StartupClient::WidthLimits limits = StartupClient().AWAMinMaxWidth();
    NumBoxMaxWidth->SetValue(limits.maximum);
    for (NumericBox* box : {NumBoxMinWidth, NumBoxLeftShuttleWidth, NumBoxRightShuttleWidth})
        box->SetValue(limits.minimum);
}

void frmCalibrateAWA::EnableAllCalibrateAWAControls(bool enable)
{
    for (QWidget* control : std::initializer_list<QWidget*>{
             cmdOk, cmdCancel, cmdSetAWAWidths, NumBoxLeftSensorWidth, NumBoxLeftShuttleWidth,
             NumBoxRightShuttleWidth, NumBoxMinWidth, NumBoxMaxWidth, OptMultiStage,
             optSingleStage})
        control->setEnabled(enable);
}

// Writes the limits to the registry, through SetupClient and, if it is loaded, to the width page,
// which have to agree. The registry and the page's limit fields hold whole millimetres, while
// SetAWAWidth, the labels and the number box take the decimals: 50.4 is stored as 50 and sent as
// 50.4, and lround takes 460.5 up to 461.
void frmCalibrateAWA::SetMinMaxWidths()
{
    TraceScope trace("frmCalibrateAWA::SetMinMaxWidths", Procedure::Sub);
    const double minimum = NumBoxMinWidth->Value();
    const double maximum = NumBoxMaxWidth->Value();
    const long wholeMinimum = std::lround(minimum);
    const long wholeMaximum = std::lround(maximum);
    CRegistry& registry = sharedRegistry();
    registry.SetKeyValue(HKEY_LOCAL_MACHINE, WidthKey(), QStringLiteral("Maximum AWA Width"),
                         QString::number(wholeMaximum), REG_DWORD);
    registry.SetKeyValue(HKEY_LOCAL_MACHINE, WidthKey(), QStringLiteral("Minimum AWA Width"),
                         QString::number(wholeMinimum), REG_DWORD);
    SetupClient().SetAWAWidth(sGetSetAWAMinMax, minimum, maximum);
    if (frmAutoWidthAdjust* page = WidthPage())
    {
        page->LblMaxWidthEntry->setText(QString::number(maximum));
        page->LblMinWidthEntry->setText(QString::number(minimum));
        page->lAWAMaximumWidth = wholeMaximum;
        page->lAWAMinimumWidth = wholeMinimum;
        page->NumboxConveyorWidth->SetMaximum(maximum);
        page->NumboxConveyorWidth->SetMinimum(minimum);
        // The page's constructor enables only a maximum, so the minimum has to be enabled here.
        page->NumboxConveyorWidth->SetMinimumEnabled(true);
    }
}

void frmCalibrateAWA::cmdOk_Click()
{
    TraceScope trace("frmCalibrateAWA::cmdOk_Click", Procedure::Sub);
    // A second OK within the 600 ms before the controls are disabled would otherwise send
    // everything again.
    if (steps_.Running())
        return;
    // The widths go out before the outputs, so they are already sent when Calibrate AWA comes on.
    SetMinMaxWidths();
    SetupClient().SetAWAWidth(sChangeAWACalibrateWidth, NumBoxLeftSensorWidth->Value(), 0);
    // The PLC calibrates only in its AWA mode, which the AWA page's load
    // leaves off while the lighting window is open.
    StartupClient().SetMachineIOOutput(QStringLiteral("Enable AWA"), true);
    StartupClient().SetMachineIOOutput(QStringLiteral("Calibrate AWA"), true);
    steps_.Start({{600, [this]
                   {
                       EnableAllCalibrateAWAControls(false);
                       // The run counts as started only once the PLC reports it.
                       bMovingToCalibrate = false;
                       // One tick of the 30 s time-out. The count has to start at 0 because the
                       // time-out stops on reaching exactly this number.
                       awaTimeoutTicks = 1;
                       awaTimeoutCount = 0;
                       // The watch reads a stopped time-out as run out, so both are enabled in the
                       // same step.
                       if (frmAutoWidthAdjust* page = WidthPage())
                           page->tmrAWAProcessTimeout->SetEnabled(true);
                       tmrAWACalibrationFinished->SetEnabled(true);
                       setEnabled(false);
                   }}});
}

// Ticks every 200 ms. Input on marks the run as seen, and the first off after it is success; still
// on when the time-out has run out is failure; off all along until then means the run did not
// start.
void frmCalibrateAWA::tmrAWACalibrationFinished_Timer()
{
    frmAutoWidthAdjust* page = WidthPage();
    // With no width page there is no time-out to wait for, so it counts as run out.
    const bool timedOut = !page || !page->tmrAWAProcessTimeout->Enabled();
    if (SetupClient().MachineIOInputStatus(QStringLiteral("AWA Calibrating")))
    {
        bMovingToCalibrate = true;
        FormInstance<frmWait>().Wait(
            this, QStringLiteral("Calibrating Auto Width Adjust. Please wait ..."), false);
        if (timedOut && page)
            page->DealWithAWAProcedureCompletion(false, QStringLiteral("Calibrating"));
        return;
    }
    if (bMovingToCalibrate)
    {
        // The completion stops this timer and unloads this window, so nothing more is done here.
        if (page)
            page->DealWithAWAProcedureCompletion(true, QStringLiteral("Calibrating"));
        return;
    }
    if (!timedOut)
        return;
    // The PLC never reported the run: it did not start.
    tmrAWACalibrationFinished->SetEnabled(false);
    // The watch is already stopped, so ticks during the message box do not report again. The
    // completion comes last because it unloads this window.
    if (page)
    {
        page->ReportNotStarted(QStringLiteral("calibration"));
        page->DealWithAWAProcedureCompletion(false, QStringLiteral("NotStarted"));
    }
    else
        Unload();
}

// Undoes the hold Form_Load put on the page. Calibrate AWA is switched off even if no run was
// started, so it does not stay on after the window closes.
void frmCalibrateAWA::Form_Unload()
{
    tmrAWACalibrationFinished->SetEnabled(false);
    if (frmAutoWidthAdjust* page = WidthPage())
    {
        page->TmrPollCurrentAWaConveyorWidth->SetEnabled(true);
        page->EnableAllAWAControls(true);
    }
    StartupClient().SetMachineIOOutput(QStringLiteral("Calibrate AWA"), false);
}

// Takes the third word of the reply: 0002 and 0003 give Dual Rail, another word Single Rail. A
// reply without a third word also gives Single Rail, since value() returns an empty string. An
// empty reply gives an empty result, which keeps no answer apart from an answer.
QString frmCalibrateAWA::StageTypeOfReply(const QString& reply)
{
    if (reply.isEmpty())
        return QString();
    const QString word = CPLCQuery().ParsePLCString(reply, 6, 4).value(2);
    return word == QStringLiteral("0002") || word == QStringLiteral("0003")
               ? QStringLiteral("Dual Rail")
               : QStringLiteral("Single Rail");
}

QString frmCalibrateAWA::QueryMachineStageType()
{
    const QString reply = SetupClient().PLCQueryResponse(sPLCVersionInformation);
    // Only traces the missing reply; StageTypeOfReply turns it into the empty result.
    if (reply.isEmpty())
        General::TraceLog("frmCalibrateAWA::QueryMachineStageType", 0,
                          QStringLiteral("Exiting via Exit Sub - no response from PLC"));
    return StageTypeOfReply(reply);
}

} // namespace gui
