#include "gui/setup/staging/StagingForm.h"

#include "gui/operator/general/DialogParts.h"
#include "gui/runtime/controls/VbColour.h"
#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/forms/Fonts.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/setup/client/SetupClient.h"

#include <QApplication>
#include <QPointer>

namespace gui
{

namespace
{

constexpr int kPollMs = 200;
constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr int kWidthTwips = 3135;
constexpr int kHeightTwips = 735;

void Paint(QLabel& label, std::uint32_t vbColour)
{
    label.setAutoFillBackground(true);
    QPalette palette = label.palette();
    palette.setColor(QPalette::Window, FromVbColour(vbColour));
    label.setPalette(palette);
}

} // namespace

StagingForm::StagingForm()
    : Form("StagingForm"), Label1(DialogLabel(this, "Label1", 0, 0, kWidthTwips, 435)),
      Label2(DialogLabel(this, "Label2", 0, 435, kWidthTwips, 120)), Timer1(Timers().CreateTimer())
{
    // A tool window that never takes the focus from the windows under it.
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QStringLiteral("Staging Signal"));
    SizeTwips(*this, kWidthTwips, kHeightTwips);
    setFixedSize(size());
    Label1->setAlignment(Qt::AlignCenter);
    QFont bold = Label1->font();
    bold.setBold(true);
    bold.setPixelSize(PointsToPixels(18));
    Label1->setFont(bold);
    for (int i = 0; i < kInputs; ++i)
    {
        const QByteArray name = "Label3_" + QByteArray::number(i);
        // Two rows of eight below the visible part of the window.
        QLabel* item = DialogLabel(this, name.constData(), (i % 8) * 390,
                                   kHeightTwips + 120 + (i / 8) * 300, 375, 285);
        item->setAlignment(Qt::AlignCenter);
        item->setFrameShape(QFrame::Box);
        Label3[static_cast<std::size_t>(i)] = item;
    }
    Timer1->SetInterval(kPollMs);
    Timer1->OnTick([this] { Timer1_Timer(); });
}

void StagingForm::Form_Load()
{
    const QSize screen = ScreenTwips();
    MoveTwips(*this, screen.width() - kWidthTwips - 80, 280);
    Timer1->SetEnabled(true);
}

void StagingForm::Timer1_Timer()
{
    // A tick that fails (lists shorter than expected, a refused call) ends
    // quietly; the next one starts afresh.
    SkipOnError([this] { Poll(); });
}

void StagingForm::Poll()
{
    // The engine calls and the loop below let other events run, and one of
    // them may unload this window: nothing of it is touched after that.
    const QPointer<StagingForm> alive(this);
    const SetupClient engine;
    const SetupClient::MachineIOValues values = engine.GetMachineIOValues();
    if (!alive)
        return;
    const bool stagingOff = values.inputs.at(kStagingOffInput) == 1;
    Label1->setText(stagingOff ? QStringLiteral("Staging Off") : QStringLiteral("Staging On"));
    for (std::size_t i = 0; i < Label3.size(); ++i)
    {
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (!alive)
            return;
        Label3[i]->setText(QString::number(i));
        Paint(*Label3[i], values.inputs.at(i) == 1 ? kRed : kWhite);
    }
    const bool staging = values.outputs.at(kStagingOutput) == 1;
    Paint(*Label2, staging ? kRed : kWhite);
    if (stagingOff && staging && !bStagingToggled_)
    {
        bStagingToggled_ = true;
        const QString output = engine.GetMachineIONames().outputs.at(kStagingOutput);
        // Off and on again at once: the conveyor sees a fresh staging edge.
        engine.ToggleMachineOutput(output);
        engine.ToggleMachineOutput(output);
        if (!alive)
            return;
    }
    if (!stagingOff && staging)
        bStagingToggled_ = false;
}

} // namespace gui
