/*
 * Switches four PLC outputs, the stop and the clamp of two rails, from one button each. A click
 * goes through Guarded to its handler and on to Toggle, which derives the wanted state from the
 * button's caption, sends it to the PLC and has ShowStatus rewrite the captions from the PLC's
 * answer. The caption is therefore the only state the window keeps about an output. Loading sets
 * the texts, attaches the placement helper and switches off outputs that are still on; unloading
 * detaches the helper again.
 */
#include "gui/setup/plc/frmMaintanence.h"

#include "gui/operator/general/CaptionSteps.h"
#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/forms/Fonts.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/general/LocaliseMod.h"

#include <QGuiApplication>
#include <QScreen>

namespace gui
{

namespace
{

// Text numbers of the two captions: kUp stands for an output that is off, kDown for one reported
// as 1.
constexpr int kUp = 1593;
constexpr int kDown = 1594;

QGroupBox* Frame(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* frame = new QGroupBox(parent);
    frame->setObjectName(QString::fromLatin1(name));
    PlaceTwips(*frame, left, top, width, height);
    return frame;
}

// The position is relative to the parent frame. All the buttons can share it because each sits
// alone in a frame of its own.
QPushButton* Button(QWidget* parent, const char* name)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    PlaceTwips(*button, 240, 300, 1215, 495);
    return button;
}

} // namespace

// Members are initialised in the order the class declares them, so the rail frames have to be
// declared before the inner frames, and those before the buttons; otherwise a child would get an
// unset parent pointer.
frmMaintanence::frmMaintanence()
    : Form("frmMaintanence"), fraRail1(Frame(this, "fraRail1", 120, 120, 4110, 1455)),
      fraRail2(Frame(this, "fraRail2", 120, 1680, 4110, 1455)),
      fraStopsRail1(Frame(fraRail1, "fraStopsRail1", 120, 300, 1815, 975)),
      fraClampsRail1(Frame(fraRail1, "fraClampsRail1", 2160, 300, 1815, 975)),
      fraStopsRail2(Frame(fraRail2, "fraStopsRail2", 120, 300, 1815, 975)),
      fraClampsRail2(Frame(fraRail2, "fraClampsRail2", 2160, 300, 1815, 975)),
      cmdRail1Stop(Button(fraStopsRail1, "cmdRail1Stop")),
      cmdRail1Clamp(Button(fraClampsRail1, "cmdRail1Clamp")),
      cmdRail2Stop(Button(fraStopsRail2, "cmdRail2Stop")),
      cmdRail2Clamp(Button(fraClampsRail2, "cmdRail2Clamp"))
{
    setWindowFlags(Qt::Dialog | Qt::Tool);
    SizeTwips(*this, 4470, 3375);
    setFont(WindowsFont(QStringLiteral("Arial"), 9.75));
    const std::pair<QPushButton*, void (frmMaintanence::*)()> handlers[] = {
        {cmdRail1Stop, &frmMaintanence::cmdRail1Stop_Click},
        {cmdRail1Clamp, &frmMaintanence::cmdRail1Clamp_Click},
        {cmdRail2Stop, &frmMaintanence::cmdRail2Stop_Click},
        {cmdRail2Clamp, &frmMaintanence::cmdRail2Clamp_Click}};
    for (const auto& entry : handlers)
    {
        // Copied out of the table because the click comes long after the constructor has returned,
        // when the handlers array no longer exists.
        const auto handler = entry.second;
        const QString procedure = entry.first->objectName() + QStringLiteral("_Click");
        connect(entry.first, &QPushButton::clicked, this,
                [this, handler, procedure] {
                    // The byte array made by toLatin1 lives until the end of this whole statement,
                    // so the name stays valid while the handler runs.
                    Guarded(procedure.toLatin1().constData(),
                            [this, handler] { (this->*handler)(); });
                });
    }
    // Centres on the full screen size, not the area left by the taskbar: a window 320 pixels wide
    // on a 1920 pixel screen starts at (1920 - 320) / 2 = 800. Without a primary screen the
    // position is left alone.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move((screen->size().width() - width()) / 2, (screen->size().height() - height()) / 2);
}

frmMaintanence::~frmMaintanence() = default;

void frmMaintanence::Resources_frmMaintanence()
{
    TraceScope trace("resMaintanence::Resources_frmMaintanence", Procedure::Sub,
                     "Entering with parameters (%)", languageOffset);
    // The font is optional: an error here is skipped and the captions are still set.
    SkipOnError([this] { LocaliseMod::SetLocalisedFormFont(*this); });
    TextStep(1588, [this](const QString& t) { setWindowTitle(t); });
    TextStep(1589, [this](const QString& t) { fraRail1->setTitle(t); });
    TextStep(1590, [this](const QString& t) { fraRail2->setTitle(t); });
    TextStep(1591, [this](const QString& t) { fraStopsRail1->setTitle(t); });
    TextStep(1591, [this](const QString& t) { fraStopsRail2->setTitle(t); });
    TextStep(1592, [this](const QString& t) { fraClampsRail1->setTitle(t); });
    TextStep(1592, [this](const QString& t) { fraClampsRail2->setTitle(t); });
}

void frmMaintanence::Form_Load()
{
    TraceScope trace("frmMaintanence::Form_Load", Procedure::Sub);
    Resources_frmMaintanence();
    placement_ = std::make_unique<CFormHelper>();
    placement_->SetFormName(QStringLiteral("Maintanence Window"));
    placement_->AttachForm(this, false);
    placement_->SetAlwaysOnTop(true);
    // Opening releases every stop and clamp the PLC still holds.
    using Output = SetupClient::RailOutput;
    const SetupClient client;
    // The array is indexed by the numeric value of RailOutput, here and in ShowStatus, so the
    // enumerators and the order of the reported values have to stay in step.
    const std::array<int, 4> status = client.MaintanenceStatus();
    for (const Output output :
         {Output::Rail1Stop, Output::Rail2Stop, Output::Rail1Clamp, Output::Rail2Clamp})
        if (status[static_cast<std::size_t>(output)] == 1)
            client.ToggleRailOutput(output, 0);
    // The opening captions are set without asking the PLC a second time. From the first click on,
    // ShowStatus sets them.
    const QString up = TextOrEmpty(kUp);
    for (QPushButton* button : {cmdRail1Stop, cmdRail1Clamp, cmdRail2Stop, cmdRail2Clamp})
        button->setText(up);
}

bool frmMaintanence::Form_QueryUnload(UnloadMode)
{
    TraceScope trace("frmMaintanence::Form_QueryUnload", Procedure::Sub);
    // No placement is stored for this window.
    if (placement_)
        placement_->DetachForm();
    placement_.reset();
    return false;
}

void frmMaintanence::cmdRail1Stop_Click()
{
    TraceScope trace("frmMaintanence::cmdRail1Stop_Click", Procedure::Sub);
    Toggle(*cmdRail1Stop, SetupClient::RailOutput::Rail1Stop);
}

void frmMaintanence::cmdRail1Clamp_Click()
{
    TraceScope trace("frmMaintanence::cmdRail1Clamp_Click", Procedure::Sub);
    Toggle(*cmdRail1Clamp, SetupClient::RailOutput::Rail1Clamp);
}

void frmMaintanence::cmdRail2Stop_Click()
{
    TraceScope trace("frmMaintanence::cmdRail2Stop_Click", Procedure::Sub);
    Toggle(*cmdRail2Stop, SetupClient::RailOutput::Rail2Stop);
}

void frmMaintanence::cmdRail2Clamp_Click()
{
    TraceScope trace("frmMaintanence::cmdRail2Clamp_Click", Procedure::Sub);
    Toggle(*cmdRail2Clamp, SetupClient::RailOutput::Rail2Clamp);
}

// With the caption at Up, a click sends 1; if the PLC then reports 1, the caption becomes Down and
// the next click sends 0. Whatever caption is not the Up text counts as on and sends 0, so nothing
// else may write to these captions.
void frmMaintanence::Toggle(QPushButton& button, SetupClient::RailOutput output)
{
    // The caption is compared in the current language, so the buttons work
    // in either.
    const int nCode = button.text() == TextOrEmpty(kUp) ? 1 : 0;
    SetupClient().ToggleRailOutput(output, nCode);
    // The caption shows what the PLC reports, not what was asked: a refused
    // switch keeps it.
    ShowStatus();
}

// Refreshes all four buttons, not just the one clicked, so a change the PLC made to another output
// shows as well. A status other than 1 is shown as Up.
void frmMaintanence::ShowStatus()
{
    using Output = SetupClient::RailOutput;
    const std::array<int, 4> status = SetupClient().MaintanenceStatus();
    for (const Output output :
         {Output::Rail1Stop, Output::Rail2Stop, Output::Rail1Clamp, Output::Rail2Clamp})
        ButtonOf(output).setText(
            TextOrEmpty(status[static_cast<std::size_t>(output)] == 1 ? kDown : kUp));
}

// Returns a reference, so each path has to end at a button. Rail2Clamp leaves the switch and takes
// the final return, which also gives the function a result after the switch.
QPushButton& frmMaintanence::ButtonOf(SetupClient::RailOutput output)
{
    switch (output)
    {
    case SetupClient::RailOutput::Rail1Stop:
        return *cmdRail1Stop;
    case SetupClient::RailOutput::Rail2Stop:
        return *cmdRail2Stop;
    case SetupClient::RailOutput::Rail1Clamp:
        return *cmdRail1Clamp;
    case SetupClient::RailOutput::Rail2Clamp:
        break;
    }
    return *cmdRail2Clamp;
}

} // namespace gui
