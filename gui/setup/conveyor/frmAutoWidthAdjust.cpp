/*
 * Runs the conveyor width page: it starts width procedures on the PLC and follows them with
 * timers. A start handler resets the shared awaMovingSeen and awaTimeoutCount, sets
 * awaTimeoutTicks, switches an output and, after a short step, enables a watch timer. The watch
 * reads the PLC's busy input until it has gone on and off again or the process time-out has
 * stopped, then calls DealWithAWAProcedureCompletion, which stops the timers, reports, and gives
 * back the controls and the width polling. The calibration window uses the same time-out and
 * completion.
 */
#include "gui/setup/conveyor/frmAutoWidthAdjust.h"

#include "gui/dialogs/messagebox/MessageBox.h"
#include "gui/dialogs/wait/frmWait.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/operator/general/DialogParts.h"
#include "gui/runtime/controls/values/NumericBox.h"
#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/forms/CaptionSteps.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/links/Seam.h"
#include "gui/runtime/services/MessageBoxFlags.h"
#include "gui/runtime/text/Conversions.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceLog.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/setup/client/SetupClient.h"
#include "gui/setup/common/SetupParts.h"
#include "gui/setup/conveyor/ConveyorWidthReading.h"
#include "gui/setup/conveyor/frmCalibrateAWA.h"
#include "gui/setup/lighting/frmLightingController.h"
#include "gui/startup/client/StartupClient.h"
#include "gui/startup/general/CRegistry.h"
#include "gui/startup/links/LaterWindows.h"
#include "platform/paths/Paths.h"

#include <QCoreApplication>
#include <QTime>

#include <cmath>

namespace gui
{

namespace
{
// Serves twice: the length of a pulse, and the delay before CmdMoveAWA_Click starts watching the
// move.
constexpr int kPulseMs = 1000;

// Unlike Pulse, this leaves the output as set, so whatever switches one on also has to see that it
// goes off again.
void Output(const char* name, bool on)
{
    StartupClient().SetMachineIOOutput(QLatin1String(name), on);
}

void Pulse(const char* name)
{
    StartupClient().PulseMachineIOOutput(QLatin1String(name), kPulseMs);
}

bool Input(const char* name)
{
    return SetupClient().MachineIOInputStatus(QLatin1String(name));
}

void CloseWait()
{
    if (frmWait* wait = LoadedInstance<frmWait>())
        wait->CancelWait();
}

QString Problem(int first, int second)
{
    return TextOrEmpty(first) + QStringLiteral(" \r\n") + TextOrEmpty(second);
}

QString WidthKey()
{
    return registryRoot + QStringLiteral("KT-4\\MachineIO\\Default");
}

} // namespace

// C++ initialises members in the order the header declares them, not in the order of this list. A
// frame is the parent of the controls built after it, so its declaration has to stay above theirs.
frmAutoWidthAdjust::frmAutoWidthAdjust(PreferencePageHost& host)
    : PreferencePage("frmAutoWidthAdjust", host),
      FraMoveAWA(SetupParts::Frame(this, "FraMoveAWA", 0, 0, 2895, 1455)),
      LblMinWidth(DialogLabel(FraMoveAWA, "LblMinWidth", 120, 300, 1215, 255)),
      LblMinWidthEntry(DialogLabel(FraMoveAWA, "LblMinWidthEntry", 1440, 300, 1215, 255)),
      LblMaxWidth(DialogLabel(FraMoveAWA, "LblMaxWidth", 120, 660, 1215, 255)),
      LblMaxWidthEntry(DialogLabel(FraMoveAWA, "LblMaxWidthEntry", 1440, 660, 1215, 255)),
      chkAWAPlxControl(
          PlaceNamed(new QCheckBox(FraMoveAWA), "chkAWAPlxControl", 120, 1020, 2535, 285)),
      Frame1(SetupParts::Frame(this, "Frame1", 3000, 0, 2895, 735)),
      LblCurrentUpdatedWidth(DialogLabel(Frame1, "LblCurrentUpdatedWidth", 120, 300, 2655, 255)),
      Frame2(SetupParts::Frame(this, "Frame2", 3000, 780, 2895, 675)),
      LblWidth(DialogLabel(Frame2, "LblWidth", 120, 300, 1335, 255)),
      NumboxConveyorWidth(PlaceNamed(new NumericBox("NumboxConveyorWidth", Frame2),
                                     "NumboxConveyorWidth", 1560, 240, 1215, 315)),
      fraJogging(SetupParts::Frame(this, "fraJogging", 0, 1560, 2895, 735)),
      OptSmallestJog(PlaceNamed(new QRadioButton(QStringLiteral("0.5mm"), fraJogging),
                                "OptSmallestJog", 120, 300, 855, 285)),
      OptMediumJog(PlaceNamed(new QRadioButton(QStringLiteral("1mm"), fraJogging), "OptMediumJog",
                              1020, 300, 855, 285)),
      OptLargeJog(PlaceNamed(new QRadioButton(QStringLiteral("10mm"), fraJogging), "OptLargeJog",
                             1920, 300, 855, 285)),
      CmdMoveAWA(DialogButton(this, "CmdMoveAWA", 3000, 1560, 1395, 375)),
      CmdHomeAWA(DialogButton(this, "CmdHomeAWA", 4500, 1560, 1395, 375)),
      cmdAbortAWAMove(DialogButton(this, "cmdAbortAWAMove", 3000, 2040, 1395, 375)),
      CmdCalibrateAWA(DialogButton(this, "CmdCalibrateAWA", 4500, 2040, 1395, 375)),
      cmdSaveWidth(DialogButton(this, "cmdSaveWidth", 3000, 2520, 2895, 375)),
      CmdAWAJogOut(DialogButton(this, "CmdAWAJogOut", 0, 2400, 1395, 375)),
      CmdAWAJogIn(DialogButton(this, "CmdAWAJogIn", 1500, 2400, 1395, 375)),
      tmrAWAInitialisation(Timers().CreateTimer()),
      TmrPollCurrentAWaConveyorWidth(Timers().CreateTimer()),
      tmrAWAAxisHomingFinished(Timers().CreateTimer()),
      tmrAWAMoveToSetPosition(Timers().CreateTimer()),
      tmrMoveToBoardWidthFromPLX(Timers().CreateTimer()),
      tmrAWAProcessTimeout(Timers().CreateTimer())
{
    SizeTwips(*this, 5895, 3525);
    NumboxConveyorWidth->SetDecimals(1);
    NumboxConveyorWidth->SetStep(0.1);
    // This is a coarse bound for typing. CmdMoveAWA_Click checks the real limits, and
    // SetMinMaxWidths of the calibration window puts them on the box as well.
    NumboxConveyorWidth->SetMaximum(10000);
    NumboxConveyorWidth->SetMaximumEnabled(true);
    NumboxConveyorWidth->SetValue(50);
    NumboxConveyorWidth->OnEnter([this]
                                 { Guarded("CmdMoveAWA_Click", [this] { CmdMoveAWA_Click(); }); });
    // The lambdas keep the name as a bare pointer, so it has to be a string literal or something
    // else that outlives the page.
    const auto click =
        [this](QPushButton* button, const char* name, void (frmAutoWidthAdjust::*handler)())
    {
        connect(button, &QPushButton::clicked, this,
                [this, name, handler] { Guarded(name, [this, handler] { (this->*handler)(); }); });
    };
    click(CmdMoveAWA, "CmdMoveAWA_Click", &frmAutoWidthAdjust::CmdMoveAWA_Click);
    click(CmdHomeAWA, "CmdHomeAWA_Click", &frmAutoWidthAdjust::CmdHomeAWA_Click);
    click(cmdSaveWidth, "cmdSaveWidth_Click", &frmAutoWidthAdjust::cmdSaveWidth_Click);
    click(cmdAbortAWAMove, "cmdAbortAWAMove_Click", &frmAutoWidthAdjust::cmdAbortAWAMove_Click);
    // The mouse's release over Stop aborts; the click alone (the keyboard's
    // too) only blocks saving.
    connect(cmdAbortAWAMove, &QPushButton::released, this,
            [this]
            {
                if (cmdAbortAWAMove->underMouse())
                    Guarded("cmdAbortAWAMove_MouseUp", [this] { AbortAWAMove(); });
            });
    connect(CmdCalibrateAWA, &QPushButton::clicked, this,
            [this]
            {
                Guarded("CmdCalibrateAWA_Click",
                        [this] { FormInstance<frmCalibrateAWA>().ShowModeless(this); });
            });
    for (const auto& [button, in] : {std::pair{CmdAWAJogIn, true}, std::pair{CmdAWAJogOut, false}})
    {
        // A structured binding cannot be captured by a lambda before C++20, hence the plain copy.
        const bool inwards = in;
        connect(button, &QPushButton::pressed, this,
                [this, inwards]
                { Guarded("Jog_MouseDown", [this, inwards] { Jog(inwards, true); }); });
        connect(button, &QPushButton::released, this,
                [this, inwards]
                { Guarded("Jog_MouseUp", [this, inwards] { Jog(inwards, false); }); });
    }
    connect(chkAWAPlxControl, &QCheckBox::toggled, this,
            [](bool on) { awaPlxControlEnabled = on; });
    const auto timer = [this](GuiTimer& control, int interval, const char* name,
                              void (frmAutoWidthAdjust::*handler)())
    {
        control.SetInterval(interval);
        control.OnTick([this, name, handler]
                       { Guarded(name, [this, handler] { (this->*handler)(); }); });
    };
    timer(*tmrAWAInitialisation, 5000, "tmrAWAInitialisation_Timer",
          &frmAutoWidthAdjust::tmrAWAInitialisation_Timer);
    timer(*TmrPollCurrentAWaConveyorWidth, 300, "TmrPollCurrentAWaConveyorWidth_Timer",
          &frmAutoWidthAdjust::TmrPollCurrentAWaConveyorWidth_Timer);
    timer(*tmrAWAAxisHomingFinished, 200, "tmrAWAAxisHomingFinished_Timer",
          &frmAutoWidthAdjust::tmrAWAAxisHomingFinished_Timer);
    timer(*tmrAWAMoveToSetPosition, 600, "tmrAWAMoveToSetPosition_Timer",
          &frmAutoWidthAdjust::tmrAWAMoveToSetPosition_Timer);
    timer(*tmrMoveToBoardWidthFromPLX, 600, "tmrMoveToBoardWidthFromPLX_Timer",
          &frmAutoWidthAdjust::tmrMoveToBoardWidthFromPLX_Timer);
    timer(*tmrAWAProcessTimeout, 30000, "tmrAWAProcessTimeout_Timer",
          &frmAutoWidthAdjust::tmrAWAProcessTimeout_Timer);
}

// Covers a page destroyed without Page_Unload. The comparison keeps an older page from clearing
// the registration of a newer one.
frmAutoWidthAdjust::~frmAutoWidthAdjust()
{
    if (LoadedInstance<frmAutoWidthAdjust>() == this)
        FormRegistry::SetDefaultInstance(typeid(frmAutoWidthAdjust), nullptr);
}

// Registers the page, sets the captions, reads limits and width, and then holds the controls back
// for the 5 s of tmrAWAInitialisation.
void frmAutoWidthAdjust::Page_Load()
{
    TraceScope trace("frmAutoWidthAdjust::Form_Load", Procedure::Sub);
    // The one page other code reaches while it is loaded.
    FormRegistry::SetDefaultInstance(typeid(frmAutoWidthAdjust), this);
    emStopFullScreenAllowed = false;
    TextStep(196, CaptionOf(FraMoveAWA));
    TextStep(4059, CaptionOf(LblMinWidth));
    TextStep(4060, CaptionOf(LblMaxWidth));
    TextStep(4061, CaptionOf(chkAWAPlxControl));
    TextStep(1827, CaptionOf(Frame1));
    TextStep(4056, CaptionOf(Frame2));
    TextStep(4058, CaptionOf(LblWidth));
    TextStep(4057, CaptionOf(fraJogging));
    TextStep(1833, CaptionOf(CmdMoveAWA));
    TextStep(1837, CaptionOf(CmdHomeAWA));
    TextStep(1834, CaptionOf(cmdAbortAWAMove));
    TextStep(1838, CaptionOf(CmdCalibrateAWA));
    TextStep(4062, CaptionOf(cmdSaveWidth));
    TextStep(1835, CaptionOf(CmdAWAJogOut));
    TextStep(1836, CaptionOf(CmdAWAJogIn));
    chkAWAPlxControl->setChecked(awaPlxControlEnabled);
    // Truncate starts the log afresh at each load. If the file cannot be opened the page still
    // loads, and log() drops its lines.
    log_.setFileName(QString::fromStdString(
        kyv::paths::ToNative((installRoot + QStringLiteral("AWAErrors.log")).toStdString())
            .string()));
    if (!log_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        General::TraceLog("frmAutoWidthAdjust::Form_Load", 0,
                          QStringLiteral("AWAErrors.log not opened: ") + log_.errorString());
    OptMediumJog->setChecked(true);
    awaTimeoutCount = 0;
    awaTimeoutTicks = 2;
    StopTimers();
    GetMinMaxWidthsFromRegistry();
    NumboxConveyorWidth->SetValue(GetCurrentConveyorWidth());
    // While the lighting window is loaded the output is left alone here; cmdOk_Click of the
    // calibration window switches it on itself.
    if (!LoadedInstance<frmLightingController>())
        Output("Enable AWA", true);
    SetEngineerMachineInUse(true);
    LblCurrentUpdatedWidth->setText(QStringLiteral("Initialising AWA ..."));
    // Save stays blocked until a move, homing or calibration has succeeded; the flag has to be
    // cleared before EnableAllAWAControls reads it.
    bCanSaveWidth_ = false;
    EnableAllAWAControls(false);
    tmrAWAInitialisation->SetEnabled(true);
}

// Leaves tmrAWAInitialisation out, so Page_Unload stops that one itself.
void frmAutoWidthAdjust::StopTimers()
{
    for (GuiTimer* timer :
         {tmrAWAAxisHomingFinished.get(), tmrAWAMoveToSetPosition.get(), tmrAWAProcessTimeout.get(),
          tmrMoveToBoardWidthFromPLX.get(), TmrPollCurrentAWaConveyorWidth.get()})
        timer->SetEnabled(false);
}

void frmAutoWidthAdjust::tmrAWAInitialisation_Timer()
{
    tmrAWAInitialisation->SetEnabled(false);
    EnableAllAWAControls(true);
    TmrPollCurrentAWaConveyorWidth->SetEnabled(true);
}

// Save Width follows bCanSaveWidth_ as well as the argument, so a caller that changes the flag has
// to do it before calling here.
void frmAutoWidthAdjust::EnableAllAWAControls(bool enable)
{
    for (QWidget* control : std::initializer_list<QWidget*>{
             CmdAWAJogIn, CmdAWAJogOut, CmdHomeAWA, CmdCalibrateAWA, CmdMoveAWA, cmdAbortAWAMove,
             NumboxConveyorWidth, OptSmallestJog, OptMediumJog, OptLargeJog, chkAWAPlxControl})
        control->setEnabled(enable);
    cmdSaveWidth->setEnabled(enable && bCanSaveWidth_);
}

void frmAutoWidthAdjust::GetMinMaxWidthsFromRegistry()
{
    // Two zeros count as a refused call; a single zero is accepted, so 0 and 460 would be stored
    // as they are.
    const StartupClient::WidthLimits limits = StartupClient().AWAMinMaxWidth();
    // A refused call leaves the limits as they were.
    if (limits.minimum != 0 || limits.maximum != 0)
    {
        lAWAMinimumWidth = limits.minimum;
        lAWAMaximumWidth = limits.maximum;
    }
    LblMinWidthEntry->setText(QString::number(lAWAMinimumWidth) + QStringLiteral(" mm"));
    LblMaxWidthEntry->setText(QString::number(lAWAMaximumWidth) + QStringLiteral(" mm"));
}

// 0 stands for no reply, so a caller cannot tell it from a reported width of 0.
double frmAutoWidthAdjust::GetCurrentConveyorWidth()
{
    const std::optional<ConveyorWidthReading> reading = QueryConveyorWidth();
    if (!reading)
        return 0;
    return reading->current;
}

void frmAutoWidthAdjust::log(const QString& line)
{
    if (!log_.isOpen())
        return;
    log_.write((QTime::currentTime().toString(QStringLiteral("hh:mm:ss")) + QStringLiteral("   ") +
                line + QLatin1Char('\n'))
                   .toUtf8());
    // Flushed per line, so the last line in the file shows the step reached if a PLC call hangs or
    // the program ends.
    log_.flush();
}

// Feeds lastWidth_, shown again after a move, and dLeftSensorWidth, which the calibration window
// offers as its starting value. An empty reply leaves both and the label at the previous reading.
void frmAutoWidthAdjust::TmrPollCurrentAWaConveyorWidth_Timer()
{
    log(QStringLiteral(" ENTRY tmrpollcurrentwidth"));
    const QString reply = SetupClient().PLCQueryResponse(sQueryAWACurrentWidth);
    log(QStringLiteral("recieved response form PLC - current width"));
    if (const std::optional<ConveyorWidthReading> reading = ParseConveyorWidth(reply))
    {
        log(QStringLiteral("start PLC parse string"));
        lastWidth_ = reading->current;
        dLeftSensorWidth = reading->leftSensor;
        LblCurrentUpdatedWidth->setText(QString::number(reading->current, 'f', 1));
        log(QStringLiteral("end PLC parse string"));
    }
    log(QStringLiteral("EXIT tmrpollcurrentwidth"));
}

void frmAutoWidthAdjust::CmdMoveAWA_Click()
{
    const double width = NumboxConveyorWidth->Value();
    log(QStringLiteral("ENTRY Move AWA ") + QString::number(width));
    // Both limits are allowed widths: with 50 and 460, 460 goes through and 460.1 is refused.
    if (width < static_cast<double>(lAWAMinimumWidth) ||
        width > static_cast<double>(lAWAMaximumWidth))
    {
        SetupParts::Box(TextOrEmpty(39), box::kCritical, QCoreApplication::applicationName());
        log(QStringLiteral("width is zero"));
        return;
    }
    // CmdHomeAWA_Click shares steps_, so neither a move nor a homing can start while the delayed
    // step of the other is pending.
    if (steps_.Running())
        return;
    General::TraceLog("frmAutoWidthAdjust::CmdMoveAWA_Click", 0,
                      QStringLiteral("Sending the new required width to PLC. This width is ") +
                          QString::number(width));
    // The pulse below carries no width, so the target has to be written first.
    StartupClient().SetAWAWidth(width);
    log(QStringLiteral("width sent"));
    // The move counts as started only once the PLC reports it moving.
    awaMovingSeen = false;
    awaTimeoutCount = 0;
    awaTimeoutTicks = 4;
    Pulse("Move AWA");
    ShowAxisMoving();
    // Watching starts only after the pulse time, which gives the PLC a chance to raise its input.
    // The time-out is enabled in the same step as the watch because TimedOut() reads a stopped
    // timer as run out. Polling stops because it would write widths over the moving text.
    steps_.Start({{kPulseMs, [this]
                   {
                       TmrPollCurrentAWaConveyorWidth->SetEnabled(false);
                       tmrAWAMoveToSetPosition->SetEnabled(true);
                       tmrAWAProcessTimeout->SetEnabled(true);
                   }}});
}

// Order matters: the first call disables Stop along with the rest, the second gives it back, so a
// move can be aborted.
void frmAutoWidthAdjust::ShowAxisMoving()
{
    EnableAllAWAControls(false);
    cmdAbortAWAMove->setEnabled(true);
    LblCurrentUpdatedWidth->setText(QStringLiteral("Axis Moving ........"));
}

// True as well when the timer was not started or an abort stopped it, so a procedure has to enable
// the timer before its watch first ticks.
bool frmAutoWidthAdjust::TimedOut() const
{
    return !tmrAWAProcessTimeout->Enabled();
}

// Only tells the user. The caller still has to stop its watch and complete the procedure.
void frmAutoWidthAdjust::ReportNotStarted(const QString& what)
{
    SetupParts::Box(
        QStringLiteral("The PLC did not start the %1 of the Auto Width Adjust.").arg(what),
        box::kExclamation, TextOrEmpty(1621));
}

// Input on marks the move as seen; the first reading of off after that is success, even if the
// time-out ran out in between. Off without having been on just means the PLC has not reacted yet,
// until the time-out turns it into a move that did not start.
void frmAutoWidthAdjust::tmrAWAMoveToSetPosition_Timer()
{
    if (Input("AWA Moving"))
    {
        awaMovingSeen = true;
        ShowAxisMoving();
        if (TimedOut())
            DealWithAWAProcedureCompletion(false, QStringLiteral("Moving"));
    }
    else if (awaMovingSeen)
        DealWithAWAProcedureCompletion(true, QStringLiteral("Moving"));
    else if (TimedOut())
    {
        // The board-width watch may be following the same move, so it is ended here too and does
        // not report the failure a second time.
        tmrMoveToBoardWidthFromPLX->SetEnabled(false);
        tmrAWAMoveToSetPosition->SetEnabled(false);
        awaBoardWidthMovePending = false;
        ReportNotStarted(QStringLiteral("move"));
        DealWithAWAProcedureCompletion(false, QStringLiteral("NotStarted"));
    }
}

// Follows the move to a loaded board's width with the same on-then-off rule, but success closes
// the page and the preferences window instead of handing the controls back.
void frmAutoWidthAdjust::tmrMoveToBoardWidthFromPLX_Timer()
{
    if (Input("AWA Moving"))
    {
        awaMovingSeen = true;
        if (!TimedOut())
            return;
        tmrMoveToBoardWidthFromPLX->SetEnabled(false);
        DealWithAWAProcedureCompletion(false, QStringLiteral("Moving"));
        awaBoardWidthMovePending = false;
        return;
    }
    if (!awaMovingSeen)
    {
        // Never reported: the move watch ends it when the time-out runs out.
        if (TimedOut() && !tmrAWAMoveToSetPosition->Enabled())
        {
            tmrMoveToBoardWidthFromPLX->SetEnabled(false);
            awaBoardWidthMovePending = false;
            CloseWait();
            ReportNotStarted(QStringLiteral("move"));
        }
        return;
    }
    CloseWait();
    // Returning leaves this timer enabled, so the closing steps are tried again at each 600 ms
    // tick until the flag clears.
    if (emStopDialogShown)
        return;
    tmrAWAProcessTimeout->SetEnabled(false);
    tmrMoveToBoardWidthFromPLX->SetEnabled(false);
    SetupParts::Box(TextOrEmpty(1820), box::kInformation, TextOrEmpty(1621), 500);
    Output("Enable AWA", false);
    awaBoardWidthMovePending = false;
    Unload();
    // After Unload the code reaches other windows through their links and uses no member of the
    // page.
    if (SeamOf<EngineerWindowLink>().Find())
    {
        if (PreferencesWindowLink* preferences = SeamOf<PreferencesWindowLink>().Find())
            preferences->Close();
        if (EngineerWindowLink* engineer = SeamOf<EngineerWindowLink>().Find())
            if (QWidget* remake = engineer->Window().findChild<QWidget*>("cmdRemake"))
                remake->setEnabled(false);
    }
}

void frmAutoWidthAdjust::CmdHomeAWA_Click()
{
    if (steps_.Running())
        return;
    // Home AWA stays on for the whole homing; DealWithAWAProcedureCompletion, or the not-started
    // branch of the watch, switches it off.
    Output("Home AWA", true);
    EnableAllAWAControls(false);
    awaMovingSeen = false;
    awaTimeoutTicks = 3;
    awaTimeoutCount = 0;
    TmrPollCurrentAWaConveyorWidth->SetEnabled(false);
    tmrAWAProcessTimeout->SetEnabled(true);
    steps_.Start({{500, [this]
                   {
                       FormInstance<frmWait>().Wait(this, TextOrEmpty(1619), false);
                       tmrAWAAxisHomingFinished->SetEnabled(true);
                   }}});
}

void frmAutoWidthAdjust::tmrAWAAxisHomingFinished_Timer()
{
    log(QStringLiteral("ENTER tmrAxisHoming"));
    // Repeated at each tick because the completion of a calibration enables the controls while the
    // homing that follows it is still being watched.
    EnableAllAWAControls(false);
    log(QStringLiteral("getting input status HOMING"));
    const bool homing = Input("AWA Axis Homing");
    log(QStringLiteral("status recieved"));
    log(QStringLiteral("EXIT tmrAxisHoming"));
    if (homing)
    {
        awaMovingSeen = true;
        if (!TimedOut())
            return;
        // The abort is sent before the completion shows its message box, so it does not have to
        // wait until the box is answered.
        AbortAWAMove();
        DealWithAWAProcedureCompletion(false, QStringLiteral("Homing"));
    }
    else if (awaMovingSeen)
        DealWithAWAProcedureCompletion(true, QStringLiteral("Homing"));
    else if (TimedOut())
    {
        Output("Home AWA", false);
        tmrAWAAxisHomingFinished->SetEnabled(false);
        CloseWait();
        ReportNotStarted(QStringLiteral("homing"));
        DealWithAWAProcedureCompletion(false, QStringLiteral("NotStarted"));
    }
}

void frmAutoWidthAdjust::tmrAWAProcessTimeout_Timer()
{
    log(QStringLiteral("ENTER tmrAWAProcessTimeout_Timer"));
    // The limit is awaTimeoutTicks ticks of 30 s: 1 for a calibration is 30 s, 3 for a homing 90
    // s, 4 for a move 120 s. The test is for equality, so a procedure has to reset the count to 0
    // first; a count already past the limit would go on without stopping the timer.
    ++awaTimeoutCount;
    if (awaTimeoutCount == awaTimeoutTicks)
        tmrAWAProcessTimeout->SetEnabled(false);
    log(QStringLiteral("EXIT tmrAWAProcessTimeout_Timer"));
}

// Also used when homing runs out of time. Stopping the move watch keeps the aborted move from
// being taken as completed when its input goes off.
void frmAutoWidthAdjust::AbortAWAMove()
{
    General::TraceLog("frmAutoWidthAdjust::AbortAWAMove", 0,
                      QStringLiteral("Aborting the AWA move"));
    Pulse("Abort AWA Move");
    EnableAllAWAControls(true);
    tmrAWAMoveToSetPosition->SetEnabled(false);
    tmrAWAProcessTimeout->SetEnabled(false);
    TmrPollCurrentAWaConveyorWidth->SetEnabled(true);
}

void frmAutoWidthAdjust::cmdAbortAWAMove_Click()
{
    bCanSaveWidth_ = false;
}

// Called with down true on press and false on release, so the output is on while the button is
// held. With no step option checked nothing is switched.
void frmAutoWidthAdjust::Jog(bool in, bool down)
{
    static constexpr std::array<const char*, 3> kIn{"Jog AWA In 0.5mm", "Jog AWA In 1mm",
                                                    "Jog AWA In 10mm"};
    static constexpr std::array<const char*, 3> kOut{"Jog AWA Out 0.5mm", "Jog AWA Out 1mm",
                                                     "Jog AWA Out 10mm"};
    const auto& names = in ? kIn : kOut;
    const char* name = OptSmallestJog->isChecked() ? names[0]
                       : OptMediumJog->isChecked() ? names[1]
                       : OptLargeJog->isChecked()  ? names[2]
                                                   : nullptr;
    if (name)
        Output(name, down);
}

void frmAutoWidthAdjust::cmdSaveWidth_Click()
{
    TraceScope trace("frmAutoWidthAdjust::cmdSaveWidth_Click", Procedure::Sub);
    // The label is the source of the width, and it also carries texts such as Axis Moving, so the
    // value has to be checked before it is stored.
    const std::optional<double> width = NumberFromText(LblCurrentUpdatedWidth->text());
    if (!width || !std::isfinite(*width) || *width <= 0 || *width > 100000)
    {
        // No width read from the PLC yet: nothing is stored.
        SetupParts::Box(QStringLiteral("No conveyor width is known yet; nothing was saved."),
                        box::kExclamation, TextOrEmpty(1621));
        return;
    }
    // Sent in thousandths of a millimetre: 123.4 becomes 123400. Rounding absorbs floating-point
    // error that a plain cast could cut to 123399, and the limit above keeps the product at
    // 100000000 or less, within an int.
    SetupClient().UpdatePLXWidth(static_cast<int>(std::lround(*width * 1000)));
    const QString saved = QStringLiteral("Width Saved successfully");
    SetupParts::Box(saved, box::kOkCancel, saved);
}

// Ends a procedure by name: Homing, Calibrating, Moving, or another text, such as NotStarted,
// which only stops the time-out before the shared ending. The watch is stopped before a message
// box opens, because timers can tick while the box waits and a further tick would complete the
// procedure twice.
void frmAutoWidthAdjust::DealWithAWAProcedureCompletion(bool success, const QString& procedure)
{
    TraceScope trace("frmAutoWidthAdjust::DealWithAWAProcedureCompletion", Procedure::Sub);
    const QString awa = TextOrEmpty(1621);
    if (procedure == QStringLiteral("Homing"))
    {
        tmrAWAProcessTimeout->SetEnabled(false);
        tmrAWAAxisHomingFinished->SetEnabled(false);
        Output("Home AWA", false);
        if (success)
        {
            CloseWait();
            bCanSaveWidth_ = true;
            // This return skips the shared ending, so controls and polling are not given back
            // here.
            if (emStopDialogShown)
                return;
        }
        else
        {
            SetupParts::Box(Problem(1812, 1813), box::kExclamation, awa);
            CloseWait();
        }
    }
    else if (procedure == QStringLiteral("Calibrating"))
    {
        tmrAWAProcessTimeout->SetEnabled(false);
        frmCalibrateAWA* calibration = LoadedInstance<frmCalibrateAWA>();
        if (calibration)
            calibration->tmrAWACalibrationFinished->SetEnabled(false);
        if (success)
        {
            CloseWait();
            FormInstance<frmWait>().Wait(this, TextOrEmpty(1811), false);
            if (calibration)
                calibration->EnableAllCalibrateAWAControls(true);
            // A homing follows the calibration and is watched by the homing timer with 30 s to
            // finish. awaMovingSeen has to be false, or the first reading of off would count as a
            // finished homing.
            awaMovingSeen = false;
            tmrAWAAxisHomingFinished->SetEnabled(true);
            awaTimeoutTicks = 1;
            awaTimeoutCount = 0;
            tmrAWAProcessTimeout->SetEnabled(true);
            Output("Calibrate AWA", false);
            bCanSaveWidth_ = true;
        }
        else
        {
            SetupParts::Box(Problem(1814, 1815), box::kExclamation, awa);
            if (calibration)
                calibration->EnableAllCalibrateAWAControls(true);
            Output("Calibrate AWA", false);
        }
    }
    else if (procedure == QStringLiteral("Moving"))
    {
        tmrAWAProcessTimeout->SetEnabled(false);
        tmrAWAMoveToSetPosition->SetEnabled(false);
        if (success)
        {
            // Polling was off while the move was watched, so this is the last width read before
            // that; the polling switched on at the end replaces it.
            LblCurrentUpdatedWidth->setText(QString::number(lastWidth_));
            bCanSaveWidth_ = true;
        }
        else
        {
            SetupParts::Box(Problem(1817, 1818), box::kExclamation, awa);
            LblCurrentUpdatedWidth->setText(QString::number(lastWidth_));
        }
    }
    else
        tmrAWAProcessTimeout->SetEnabled(false);
    if (frmCalibrateAWA* calibration = LoadedInstance<frmCalibrateAWA>())
        calibration->Unload();
    // A successful calibration's homing is watched on; its notice stays.
    if (!(procedure == QStringLiteral("Calibrating") && success))
        CloseWait();
    // While the lighting window is loaded the controls are not handed back here.
    if (!LoadedInstance<frmLightingController>())
        EnableAllAWAControls(true);
    TmrPollCurrentAWaConveyorWidth->SetEnabled(true);
}

void frmAutoWidthAdjust::SetEngineerMachineInUse(bool inUse)
{
    // The engineering window shows the machine in use while the page runs.
    frmEngineer* engineer = LoadedInstance<frmEngineer>();
    if (!engineer)
        return;
    if (inUse)
    {
        // Saved before the panel changes, so unload can show the state from before the page
        // opened.
        savedState_ = processedState;
        engineer->UpdateStatusPanel(16, 0);
    }
    else
        engineer->UpdateStatusPanel(savedState_.state, savedState_.cause);
}

// Reverses Page_Load and ends whatever is still running. SkipOnError wraps each output call on its
// own so that a failed one does not keep the remaining outputs from being switched off.
void frmAutoWidthAdjust::Page_Unload()
{
    TraceScope trace("frmAutoWidthAdjust::Form_Unload", Procedure::Sub);
    SkipOnError([] { Pulse("Abort AWA Move"); });
    for (const char* output : {"Home AWA", "Enable AWA", "Calibrate AWA"})
        SkipOnError([output] { Output(output, false); });
    SetEngineerMachineInUse(false);
    tmrAWAInitialisation->SetEnabled(false);
    StopTimers();
    log_.close();
    emStopFullScreenAllowed = true;
    sharedRegistry().SetKeyValue(
        HKEY_LOCAL_MACHINE, WidthKey(), QStringLiteral("AwaPlxControlEnabled"),
        chkAWAPlxControl->isChecked() ? QStringLiteral("1") : QStringLiteral("0"), REG_SZ);
    if (LoadedInstance<frmAutoWidthAdjust>() == this)
        FormRegistry::SetDefaultInstance(typeid(frmAutoWidthAdjust), nullptr);
}

} // namespace gui
