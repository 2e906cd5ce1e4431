/*
 * Builds a frameless, topmost window whose lower part, the console list, starts hidden. The
 * constructor places the controls and wires the button; Form_Load then fills in picture and texts
 * and centres the window at the size it has by then. Each click on the button flips the list's
 * visibility and switches between the two heights, so the list's own hidden flag is the only state
 * the window keeps about it.
 */
#include "gui/startup/windows/frmSplash.h"

#include "gui/dialogs/utilities/FormMod.h"
#include "gui/runtime/forms/Fonts.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/resources/Pictures.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/general/GuiVersion.h"

#include <QGuiApplication>
#include <QScreen>

namespace gui
{

namespace
{

// The window's size with and without the console list (twips).
constexpr int kWidth = 6000;
constexpr int kHeight = 2400;
// The list starts at 2400, exactly the short height, so none of it shows while closed. Open, it
// ends at 2400 + 2760 = 5160 and leaves a margin of 240.
constexpr int kHeightWithConsole = 5400;

template <class Control> void SetFrom(Control& control, int id)
{
    // An id without a text leaves the control as it was instead of blanking it.
    if (const auto text = LoadText(id))
        control.setText(*text);
}

} // namespace

frmSplash::frmSplash()
    : Form("frmSplash"), imgLogo(new QLabel(this)), lblProduct(new QLabel(this)),
      lblVersion(new QLabel(this)), lblStatus(new QLabel(this)), cmdConsole(new QPushButton(this)),
      lbConsoleOutput(new ConsoleList(this))
{
    Tag = QStringLiteral("1041");
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    SetControlBox(false);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    lblProduct->setObjectName(QStringLiteral("lblProduct"));
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    cmdConsole->setObjectName(QStringLiteral("cmdConsole"));
    lbConsoleOutput->setObjectName(QStringLiteral("lbConsoleOutput"));
    lblProduct->setFont(WindowsFont(QStringLiteral("Arial"), 18, true));
    PlaceTwips(*imgLogo, 240, 240, 480, 480);
    PlaceTwips(*lblProduct, 960, 240, 4800, 495);
    PlaceTwips(*lblVersion, 960, 840, 4800, 255);
    PlaceTwips(*lblStatus, 960, 1200, 4800, 255);
    PlaceTwips(*cmdConsole, 4560, 1800, 1215, 375);
    PlaceTwips(*lbConsoleOutput, 240, 2400, 5520, 2760);
    // Hidden explicitly: a child of a window that is not yet shown does not count as hidden in Qt,
    // and the first click would then close the list instead of opening it.
    lbConsoleOutput->hide();
    SizeTwips(*this, kWidth, kHeight);
    connect(cmdConsole, &QPushButton::clicked, this,
            [this] { Guarded("cmdConsole_Click", [this] { cmdConsole_Click(); }); });
}

void frmSplash::Form_Load()
{
    TraceScope trace("frmSplash::Form_Load", Procedure::Sub);
    if (const auto logo = ProgramPicture(kProgramIconId))
        imgLogo->setPixmap(*logo);
    SetFrom(*lblProduct, 1636);
    // Stored texts keep their blanks, so the text is trimmed and exactly one blank is put before
    // the version number.
    lblVersion->setText(TextOrEmpty(1201).trimmed() + u' ' +
                        QString::fromLatin1(MainMod::kGuiVersion));
    SetFrom(*lblStatus, 3004);
    SetFrom(*cmdConsole, 3002);
    if (const auto tip = LoadText(3003))
        cmdConsole->setToolTip(*tip);
    // Centred for the height at load time; cmdConsole_Click changes the size and does not centre
    // again.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move((screen->size().width() - width()) / 2, (screen->size().height() - height()) / 2);
    if (dumpFormTexts)
        FormMod::GetText(*this);
}

bool frmSplash::ShowingConsoleOutput() const
{
    // isHidden looks at the list's own flag; isVisible would also be false whenever the splash
    // window itself is not on screen.
    return !lbConsoleOutput->isHidden();
}

void frmSplash::cmdConsole_Click()
{
    TraceScope trace("frmSplash::cmdConsole_Click", Procedure::Sub);
    // Read before the change: a hidden list means this click opens it, and the same value picks
    // the height.
    const bool show = lbConsoleOutput->isHidden();
    lbConsoleOutput->setVisible(show);
    SizeTwips(*this, kWidth, show ? kHeightWithConsole : kHeight);
}

} // namespace gui
