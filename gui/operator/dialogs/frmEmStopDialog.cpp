/*
 * Shows that the machine is in emergency stop, with the cause, and lets the operator clear the
 * alarm. Form_Load sets the texts and raises the shared flag emStopDialogUp; SetCause fills in the
 * reason. A mouse release on Okay goes through eventFilter to cmdEmStopOkay_MouseUp, which starts
 * timerDelay, disables the button and calls the engine. The flag drops when the alarm has been
 * cleared or the form unloads, and the timer's tick enables the button again.
 */
#include "gui/operator/dialogs/frmEmStopDialog.h"

#include "gui/operator/client/OperatorClient.h"
#include "gui/operator/dialogs/FiducialDialog.h"
#include "gui/operator/general/CaptionSteps.h"
#include "gui/operator/general/DialogParts.h"
#include "gui/runtime/controls/VbColour.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/forms/Fonts.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/resources/Pictures.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/general/LocaliseMod.h"
#include "gui/startup/machine/MachineSettings.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

namespace gui
{

namespace
{

// The panel's size in twips. The constructor sizes the panel with it and SetFullScreen centres by
// it, so both must use the same numbers.
constexpr int kPanelWidth = 9135;
constexpr int kPanelHeight = 2445;

QLabel* TitleLabel(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    QLabel* label = DialogLabel(parent, name, left, top, width, height);
    label->setFont(WindowsFont(QStringLiteral("Arial"), 14.25));
    return label;
}

// The text of an alarm cause; empty for a cause without one.
QString CauseText(int cause)
{
    switch (cause)
    {
    case kyvEMStop:
        return TextOrEmpty(85);
    case kyvDoorOpen:
        return TextOrEmpty(84);
    case kyvLowPressure:
        return TextOrEmpty(86);
    case kyvPLCError:
        return TextOrEmpty(87);
    // An unknown cause raises no error: SetCause then shows only the dash after the title.
    default:
        return {};
    }
}

} // namespace

// Members are initialised in the order the class declares them. EmPanel must stay declared ahead
// of the labels, picture, line and buttons, which take it as their parent.
frmEmStopDialog::frmEmStopDialog()
    : Form("frmEmStopDialog"), EmPanel(new Panel3D("EmPanel", this)),
      // As wide as the room left of the cause: the title in full.
      Label2(TitleLabel(EmPanel, "Label2", 2640, 120, 2160, 375)),
      lbCause(TitleLabel(EmPanel, "lbCause", 4800, 120, 4185, 375)),
      Label1(TitleLabel(EmPanel, "Label1", 2640, 600, 6105, 750)),
      pnlPicture(PicturePanel(EmPanel, "pnlPicture", kWarningPicture, 1365, 465, 735, 795)),
      Frame1(Separator(EmPanel, "Frame1", 255, 1350, 8600, 90)),
      cmdEmStopHelp(new PictureButton("cmdEmStopHelp", EmPanel)),
      cmdEmStopOkay(DialogButton(EmPanel, "cmdEmStopOkay", 7605, 1620, 1170, 540)),
      timerDelay(Timers().CreateTimer())
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint);
    SetControlBox(false);
    // The form paints its own grey background, which shows around the panel once SetFullScreen has
    // made the window larger than it.
    setAutoFillBackground(true);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, FromVbColour(0xC0C0C0));
    setPalette(grey);
    SizeTwips(*this, 9150, 2460);
    PlaceTwips(*EmPanel, 30, 0, kPanelWidth, kPanelHeight);
    EmPanel->SetBevel(Panel3D::Bevel::Raised);
    Label2->setText(QStringLiteral("Emergency Stop!"));
    Label1->setText(
        QStringLiteral("Alleviate cause  and Press 'Okay' to return to normal operation."));
    PlaceTwips(*cmdEmStopHelp, 150, 1455, 750, 750);
    cmdEmStopOkay->setText(QStringLiteral("&Okay"));
    // The default button, yet only a mouse release acts on it.
    cmdEmStopOkay->setDefault(true);
    // The filter sees the release before the button does. Okay is left out of the Connect calls
    // because clicked would also fire for the keyboard.
    cmdEmStopOkay->installEventFilter(this);
    timerDelay->SetInterval(5000);
    // The timer stays off until Okay is used, and then measures the 5 s during which the button is
    // disabled.
    timerDelay->SetEnabled(false);
    timerDelay->OnTick([this] { Guarded("timerDelay_Timer", [this] { timerDelay_Timer(); }); });
    Connect(*this, cmdEmStopHelp, "cmdEmStopHelp_Click", [this] { cmdEmStopHelp_Click(); });
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move((screen->size().width() - width()) / 2, (screen->size().height() - height()) / 2);
}

void frmEmStopDialog::Form_Load()
{
    TraceScope trace("frmEmStopDialog::Form_Load", Procedure::Sub);
    {
        TraceScope captions("resEmStopDialog::Resources_frmEmStopDialog", Procedure::Sub,
                            "Entering with parameters (%)", languageOffset);
        try
        {
            LocaliseMod::SetLocalisedFormFont(*this);
            // A missing text raises an error here, which ends the whole block. Captions set before
            // it stay, the later ones keep the constructor's English wording, and the help picture
            // is not loaded.
            auto text = [](int id)
            {
                const auto loaded = LoadText(id);
                if (!loaded)
                    Raise(kErrInvalidCall);
                return *loaded;
            };
            setWindowTitle(text(83));
            Label1->setText(text(88));
            Label2->setText(text(83));
            cmdEmStopOkay->setText(text(32));
            cmdEmStopHelp->setToolTip(text(89));
            if (const auto picture = ProgramPicture(kHelpPicture))
                cmdEmStopHelp->SetPicture(*picture);
        }
        catch (const RuntimeError& error)
        {
            // The error is handled inside the caption block, so the pointer is still moved and the
            // flag still raised when a text is missing.
            ShowErrorBox(QStringLiteral("frmEmStopDialog:Resources"), error.Description());
        }
    }
    // The pointer goes to the top-left corner (nothing happens offscreen).
    QCursor::setPos(0, 0);
    emStopDialogUp = true;
}

void frmEmStopDialog::Form_Unload()
{
    // Needed here as well as in the Okay handler, since the dialog can be removed without Okay
    // having been used. Stopping the timer keeps a tick from reaching an unloaded form.
    emStopDialogUp = false;
    timerDelay->SetEnabled(false);
}

void frmEmStopDialog::SetCause(int cause)
{
    TraceScope trace("frmEmStopDialog::SetCause", Procedure::Sub, "Entering with parameters (%)",
                     cause);
    try
    {
        // For kyvDoorOpen this gives " - " followed by text 84, so that the label reads on from
        // the title to its left.
        lbCause->setText(QStringLiteral(" - ") + CauseText(cause));
    }
    catch (const RuntimeError& error)
    {
        ShowErrorBox(QStringLiteral("frmEmStopDialog:SetCause"), error.Description());
    }
}

void frmEmStopDialog::SetFullScreen()
{
    TraceScope trace("frmEmStopDialog::SetFullScreen", Procedure::Sub);
    const QSize screen = ScreenTwips();
    SizeTwips(*this, screen.width(), screen.height());
    // On a screen of 15360 by 11520 twips, left is (15360 - 9135) / 2 = 3112.5 and top is (11520 -
    // 2445) / 2 = 4537.5; the casts cut them to 3112 and 4537. The panel keeps its size and only
    // the form grows.
    const float left = (static_cast<float>(screen.width()) - kPanelWidth) / 2;
    const float top = (static_cast<float>(screen.height()) - kPanelHeight) / 2;
    MoveTwips(*EmPanel, static_cast<int>(left), static_cast<int>(top));
    move(0, 0);
}

bool frmEmStopDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The mouse button is not tested, so left, right and middle all count. While Okay is disabled
    // the release goes on to the base class and starts no second request.
    if (watched == cmdEmStopOkay && event->type() == QEvent::MouseButtonRelease &&
        cmdEmStopOkay->isEnabled())
    {
        Guarded("cmdEmStopOkay_MouseUp", [this] { cmdEmStopOkay_MouseUp(); });
        // Returning true ends the event here, so the button does not handle the same release
        // again.
        return true;
    }
    return Form::eventFilter(watched, event);
}

void frmEmStopDialog::cmdEmStopOkay_MouseUp()
{
    TraceScope trace("frmEmStopDialog::cmdEmStopOkay_MouseUp", Procedure::Sub);
    try
    {
        // The timer starts before the engine is called, so Okay comes back even if the call fails.
        // The 5 s therefore include the time the engine takes.
        timerDelay->SetEnabled(true);
        cmdEmStopOkay->setEnabled(false);
        // About 1.5 s: the engine resets the machine before it answers.
        const int pointer = MousePointer();
        SetMousePointer(11);
        try
        {
            OperatorClient().ClearAlarm();
        }
        catch (...)
        {
            // The old pointer is restored on this path too, or a failed call would leave the
            // waiting one on screen. The rethrow then passes the error to the handler outside.
            SetMousePointer(pointer);
            throw;
        }
        SetMousePointer(pointer);
        General::RecoverIfAWAProblemsOccur(false);
        // Reached only when the calls above have succeeded. After a failure the flag stays up
        // until a later Okay succeeds or the form unloads.
        emStopDialogUp = false;
    }
    catch (const RuntimeError& error)
    {
        ShowErrorBox(QStringLiteral("frmEmStopDialog:cmdEmStopOkay_Click"), error.Description());
    }
}

void frmEmStopDialog::timerDelay_Timer()
{
    cmdEmStopOkay->setEnabled(true);
    // Switching itself off makes the timer fire once for each use of Okay.
    timerDelay->SetEnabled(false);
}

void frmEmStopDialog::cmdEmStopHelp_Click()
{
    TraceScope trace("frmEmStopDialog::cmdEmStopHelp_Click", Procedure::Sub);
    Help().ShowHelp(OperatorHelpFile(), 1009);
}

} // namespace gui
