/*
 * Sets the GUI's version and the engine's version side by side, with the path of the running
 * program and an explanation. The constructor fixes layout and fonts and leaves the texts empty;
 * Form_Load fills them from the text table, from the compiled-in GUI version and from the global
 * engineVersion, which must therefore be set before the window is loaded. The exit button merely
 * unloads the window.
 */
#include "gui/startup/windows/frmVersionErr.h"

#include "gui/runtime/forms/Fonts.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/resources/Pictures.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/ErrorHandlers.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/general/GuiVersion.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

namespace gui
{

namespace
{

QLabel* NewLabel(QWidget* window, const char* name, int left, int top, int width, int height,
                 bool bold)
{
    auto* label = new QLabel(window);
    label->setObjectName(QString::fromLatin1(name));
    // Paths and version strings are shown literally, even if they contain characters that look
    // like markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(WindowsFont(QStringLiteral("MS Sans Serif"), 9.75, bold));
    PlaceTwips(*label, left, top, width, height);
    return label;
}

template <class Control> void SetFrom(Control& control, int id)
{
    // A missing text leaves the control as it is, here mostly empty, and is no error.
    if (const auto text = LoadText(id))
        control.setText(*text);
}

// The version titles reach almost to the numbers (their blanks are wider in
// this face than in the design's): they take the room up to them.
constexpr int kTitleWidth = 3450;

} // namespace

// The titles run from 480 to 480 + 3450 = 3930, which leaves 30 twips before the numbers at 3960.
// Widening a title or moving the numbers must respect that gap.
frmVersionErr::frmVersionErr()
    : Form("frmVersionErr"),
      lblFeVersion(NewLabel(this, "lblFeVersion", 480, 360, kTitleWidth, 375, true)),
      lblFeVersionNo(NewLabel(this, "lblFeVersionNo", 3960, 360, 2895, 375, false)),
      lblBeVersion(NewLabel(this, "lblBeVersion", 480, 960, kTitleWidth, 375, true)),
      lblBeVersionNo(NewLabel(this, "lblBeVersionNo", 3960, 960, 2895, 375, false)),
      lblFeLocation(NewLabel(this, "lblFeLocation", 480, 1800, 5775, 350, true)),
      lblFeLocationDes(NewLabel(this, "lblFeLocationDes", 480, 2280, 5775, 255, false)),
      lblExplanation(NewLabel(this, "lblExplanation", 1320, 3360, 5040, 915, false)),
      picExplanation(new QLabel(this)), cmdExit(new QPushButton(this))
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    SizeTwips(*this, 6855, 5715);
    // Must follow SizeTwips, whose result it makes the fixed size; the centring below uses the
    // same size.
    setFixedSize(size());
    // Replaces the font NewLabel has given, so it has to come after the label is created.
    lblExplanation->setFont(WindowsFont(QStringLiteral("Times New Roman"), 11.25, false, true));
    lblExplanation->setFrameStyle(QFrame::Box | QFrame::Plain);
    lblExplanation->setWordWrap(true);
    picExplanation->setObjectName(QStringLiteral("picExplanation"));
    // Only a position: the size is taken from the picture when Form_Load has it.
    MoveTwips(*picExplanation, 480, 3360);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setFont(WindowsFont(QStringLiteral("MS Sans Serif"), 9.75, true));
    PlaceTwips(*cmdExit, 5160, 4800, 1215, 495);
    connect(cmdExit, &QPushButton::clicked, this,
            [this] { Guarded("cmdExit_Click", [this] { cmdExit_Click(); }); });
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move((screen->size().width() - width()) / 2, (screen->size().height() - height()) / 2);
}

void frmVersionErr::Form_Load()
{
    TraceScope trace("frmVersionErr::Form_Load", Procedure::Sub);
    // A RuntimeError ends the filling at the step that raised it. Texts set before it stay, and
    // the exit button works regardless because it was wired in the constructor.
    try
    {
        if (const auto caption = LoadText(1257))
            setWindowTitle(*caption);
        SetFrom(*lblFeVersion, 1252);
        lblFeVersionNo->setText(QString::fromLatin1(MainMod::kGuiVersion));
        SetFrom(*lblBeVersion, 1253);
        // Copied once at load; a later change of the global does not reach the label.
        lblBeVersionNo->setText(engineVersion);
        SetFrom(*lblFeLocation, 1254);
        // The full path of the running executable tells the user which installed copy has the
        // wrong version.
        lblFeLocationDes->setText(QCoreApplication::applicationFilePath());
        SetFrom(*lblExplanation, 1255);
        if (const auto icon = ProgramPicture(kProgramIconId))
        {
            picExplanation->setPixmap(*icon);
            // The label was never given a size of its own; without this the picture could be cut
            // off.
            picExplanation->resize(icon->size());
        }
        SetFrom(*cmdExit, 1256);
    }
    catch (const RuntimeError& error)
    {
        General::KyvErrorHandler(error, QStringLiteral("frmVersionErr"),
                                 QStringLiteral("Form_Load"));
    }
}

void frmVersionErr::cmdExit_Click()
{
    TraceScope trace("frmVersionErr::cmdExit_Click", Procedure::Sub);
    // Nothing here ends the program; that is left to the code that showed the window.
    Unload(UnloadMode::Code);
}

} // namespace gui
