/*
 * Lets the user pick a level and hands over to the window registered for it. The constructor
 * builds the layout and wires both level buttons to links that other windows install; Form_Load
 * then puts in the language's texts and pictures, asks the engine whether it is offline and, if
 * so, removes the operator choice. Closing by the title bar unloads every form, while an unload
 * from code affects this window alone. Either way Form_Unload brings up the staging form if one is
 * registered.
 */
#include "gui/startup/windows/frmTaskchooser.h"

#include "gui/dialogs/utilities/FormMod.h"
#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/forms/Fonts.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/client/StartupClient.h"
#include "gui/startup/links/LaterWindows.h"
#include "gui/startup/windows/resTaskchooser.h"

#include <QGuiApplication>
#include <QScreen>

namespace gui
{

namespace
{

QLabel* NewLabel(QWidget* window, const char* name, int left, int top, int width, int height)
{
    auto* label = new QLabel(window);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(WindowsFont(QStringLiteral("Arial"), 9));
    // The captions are translated and may need a second line, for which the labels' height of 435
    // twips leaves room.
    label->setWordWrap(true);
    PlaceTwips(*label, left, top, width, height);
    return label;
}

// A level button works when the window that takes over is there.
template <class LevelLink>
void Wire(PictureButton& button, Form& window, const char* procedure,
          void (LevelLink::*gotoLevel)())
{
    // Looked up once here for the enabled state, so the level's link must be installed before this
    // window is built or its button stays disabled.
    LevelLink* level = SeamOf<LevelLink>().Find();
    button.setEnabled(level != nullptr);
    QObject::connect(&button, &QPushButton::clicked, &window,
                     [&window, procedure, gotoLevel]
                     {
                         window.Guarded(procedure,
                                        [gotoLevel]
                                        {
                                            // Looked up again at the click, because the window
                                            // that was there at construction may have been
                                            // unloaded since; without a taker the click does
                                            // nothing.
                                            if (LevelLink* taker = SeamOf<LevelLink>().Find())
                                                (taker->*gotoLevel)();
                                        });
                     });
}

} // namespace

frmTaskchooser::frmTaskchooser()
    : Form("frmTaskchooser"), Picture1(new QLabel(this)),
      cmdGotoEngineerLevel(new PictureButton("cmdGotoEngineerLevel", this)),
      cmdGotoOperatorLevel(new PictureButton("cmdGotoOperatorLevel", this)),
      lblEngineer(NewLabel(this, "lblEngineer", 4035, 2580, 2895, 435)),
      lblTaskCh_0(NewLabel(this, "lblTaskCh_0", 4110, 1545, 2265, 435)),
      Label2(NewLabel(this, "Label2", 360, 210, 2850, 435)), Frame1(new QFrame(this))
{
    // A design title that stays only if resTaskchooser finds no text to replace it.
    setWindowTitle(QStringLiteral("QM72 Task Chooser"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(WindowsFont(QStringLiteral("Arial"), 14.25));
    SizeTwips(*this, 7065, 4830);
    // Takes the size just set by SizeTwips as the fixed one; the centring below also relies on it.
    setFixedSize(size());
    Picture1->setObjectName(QStringLiteral("Picture1"));
    PlaceTwips(*Picture1, 360, 780, 1725, 2610);
    PlaceTwips(*cmdGotoEngineerLevel, 2805, 2400, 750, 750);
    PlaceTwips(*cmdGotoOperatorLevel, 2760, 1365, 750, 750);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    PlaceTwips(*Frame1, 270, 3705, 6300, 75);
    // The member pointer also selects the link type, so button, procedure name and method have to
    // be changed together.
    Wire(*cmdGotoEngineerLevel, *this, "cmdGotoEngineerLevel_Click",
         &EngineerLevelLink::GotoEngineerLevel);
    Wire(*cmdGotoOperatorLevel, *this, "cmdGotoOperatorLevel_Click",
         &OperatorLevelLink::GotoOperatorLevel);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move((screen->size().width() - width()) / 2, (screen->size().height() - height()) / 2);
}

void frmTaskchooser::Form_Load()
{
    TraceScope trace("frmTaskchooser::Form_Load", Procedure::Sub);
    // Runs before the engine is asked, so the window has its texts even if that call fails.
    resTaskchooser::Resources_frmTaskchooser(*this, languageOffset);
    // An engine that cannot tell is taken as one with its machine.
    RunGuarded("frmTaskchooser", "Form_Load", [] { engineOffline = StartupClient().IsOffline(); });
    // The flag is assigned only when the call returns; after an error the global keeps the value
    // it had.
    if (engineOffline)
    {
        // Button and caption are separate controls and have to disappear together, or the caption
        // would stand alone.
        cmdGotoOperatorLevel->hide();
        lblTaskCh_0->hide();
    }
    if (dumpFormTexts)
        FormMod::GetText(*this);
}

void frmTaskchooser::CheckPLCPrograms()
{
    TraceScope trace("frmTaskchooser::CheckPLCPrograms", Procedure::Sub);
    // Errors from the engine are not caught here and reach the caller.
    StartupClient().CheckPLCProgramIsValid();
}

bool frmTaskchooser::Form_QueryUnload(UnloadMode mode)
{
    TraceScope trace("frmTaskchooser::Form_QueryUnload", Procedure::Sub);
    // Only the user's own closing ends everything. An unload from code, as when a level takes
    // over, must leave the other forms loaded.
    if (mode == UnloadMode::ControlMenu)
        FormMod::UnloadAllForms();
    return false;
}

void frmTaskchooser::Form_Unload()
{
    TraceScope trace("frmTaskchooser::Form_Unload", Procedure::Sub);
    // The link is empty when no staging form is installed, and then nothing is shown.
    if (StagingFormLink* staging = SeamOf<StagingFormLink>().Find())
        staging->ShowStagingForm();
}

} // namespace gui
