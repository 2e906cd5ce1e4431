/*
 * Gives the user's verdict on a held board and steps through the rows of the engineering window's
 * results tree. Loading sets the texts and then installs the form as the ActionOnFailureLink, and
 * unloading takes it out again. A step moves the tree's selection with HighLightRow and passes the
 * key of the row now selected to GotoAOFError, which jogs there and refreshes the data shown. The
 * engineering window is looked up afresh for each action, because it may not be loaded.
 */
#include "gui/engineer/window/frmActionOnFailure.h"

#include "gui/dialogs/utilities/FormMod.h"
#include "gui/engineer/client/EngineerClient.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/runtime/controls/InputCodes.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/client/StartupClient.h"
#include "gui/startup/main/frmTheKT4.h"
#include "gui/startup/stage/DisplayHelpers.h"
#include "gui/startup/stage/KeyHandling.h"

#include "Veskor/VeskorTypes.h"

#include <QKeyEvent>
#include <QListWidget>

namespace gui
{

namespace
{

// The buttons are 945 twips wide, so the two verdict buttons at 0 and 1080 stand 135 apart. The
// hidden ones all share the place at 2160.
QPushButton* Command(QWidget* parent, const char* name, int left)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    PlaceTwips(*button, left, 0, 945, 885);
    return button;
}

// The result can be null, and each caller here tests it before use.
frmEngineer* Engineer()
{
    return LoadedInstance<frmEngineer>();
}

const QString kNavigationBand = QStringLiteral("Navigation");

// The kinds of step of the navigation menus, after "ID_Next" or
// "ID_Previous", with the string of their displayed text.
struct NavigationStep
{
    const char* suffix;
    int textId;
};
constexpr std::array<NavigationStep, 7> kNavigationSteps = {{
    {"FailedComponent", 913},
    {"Shape", 586},
    {"PartNumber", 473},
    {"ReferenceDesignator", 148},
    {"Fiducial", 914},
    {"View", 725},
    {"WithsameDeviceType", 915},
}};
constexpr std::array<const char*, 2> kNavigationMenus = {"ID_Previous", "ID_Next"};

// Builds the id of one step tool: "ID_Next" with "Shape" gives "ID_NextShape". The constructor and
// Form_Load both go through here, so the ids used to set the texts match the ids that were added.
QString StepTool(const char* menu, const NavigationStep& step)
{
    return QString::fromLatin1(menu) + QString::fromLatin1(step.suffix);
}

// Adds both menus to one band, each with the seven steps, which makes 14 step tools. The captions
// given here are only the id parts; Form_Load replaces those of the steps with the displayed
// texts.
ToolBarControl* NavigationBar(QWidget* parent)
{
    auto* bar = new ToolBarControl("SSActiveToolBars1", parent);
    bar->AddBand(kNavigationBand, true);
    for (const char* menu : kNavigationMenus)
    {
        const QString id = QString::fromLatin1(menu);
        // Dropping the first three characters removes "ID_", so "ID_Previous" becomes "Previous".
        bar->AddTool(id, id.mid(3), ToolKind::Menu);
        bar->AddToBand(kNavigationBand, id);
        for (const NavigationStep& step : kNavigationSteps)
        {
            bar->AddTool(StepTool(menu, step), QString::fromLatin1(step.suffix));
            bar->AddToMenu(id, StepTool(menu, step));
        }
    }
    bar->hide();
    return bar;
}

} // namespace

// The strip picContainer has to be made before the buttons, which take it as their parent. The
// header's declaration order ensures this, since members are initialised in that order.
frmActionOnFailure::frmActionOnFailure()
    : Form("frmActionOnFailure"), picContainer(new QWidget(this)),
      cmdPrevious(Command(picContainer, "cmdPrevious", 0)),
      cmdNext(Command(picContainer, "cmdNext", 1080)),
      hiddenCommands{Command(picContainer, "cmdInspectPart", 2160),
                     Command(picContainer, "cmdEdit", 2160),
                     Command(picContainer, "cmdFalseFail", 2160),
                     Command(picContainer, "cmdRotate", 2160),
                     Command(picContainer, "cmdSkip", 2160),
                     Command(picContainer, "cmdOmit", 2160),
                     Command(picContainer, "cmdSaveImage", 2160),
                     Command(picContainer, "cmdToggleGraphics", 2160)},
      SSActiveToolBars1(NavigationBar(this))
{
    setWindowTitle(QStringLiteral("Action on Failure"));
    SizeTwips(*this, 6225, 1215);
    picContainer->setObjectName(QStringLiteral("picContainer"));
    PlaceTwips(*picContainer, 0, 75, 6000, 900);
    // Disabling a Qt parent disables its children as well. The strip is not disabled in its own
    // right, so it follows the state of its new parent once it is docked elsewhere.
    setEnabled(false);
    // The handlers write no trace lines of their own.
    connect(cmdPrevious, &QAbstractButton::clicked, this,
            [this] { Guarded("cmdPrevious_Click", [this] { cmdPrevious_Click(); }); });
    cmdPrevious->installEventFilter(this);
    cmdNext->installEventFilter(this);
    SSActiveToolBars1->OnToolClick(
        [](const Tool&)
        { TraceScope trace("frmActionOnFailure::SSActiveToolBars1_ToolClick", Procedure::Sub); });
    connect(cmdNext, &QAbstractButton::clicked, this,
            [this] { Guarded("cmdNext_Click", [this] { cmdNext_Click(); }); });
}

void frmActionOnFailure::Form_Load()
{
    TraceScope trace("frmActionOnFailure::Form_Load", Procedure::Sub);
    cmdPrevious->setText(TextOrEmpty(1706));
    cmdPrevious->setToolTip(TextOrEmpty(1707));
    cmdNext->setText(TextOrEmpty(1705));
    cmdNext->setToolTip(TextOrEmpty(1704));
    // The path of band, menu and step has to name the tools just as NavigationBar built them.
    for (const char* menu : kNavigationMenus)
        for (const NavigationStep& step : kNavigationSteps)
            SSActiveToolBars1->SetText(
                {kNavigationBand, QString::fromLatin1(menu), StepTool(menu, step)},
                TextOrEmpty(step.textId));
    FormMod::EnableAll({cmdNext, cmdPrevious});
    for (QPushButton* button : hiddenCommands)
        button->hide();
    // Installed last, so a caller that reaches the form through the link finds its texts and
    // buttons already set up.
    seam_ = SeamOf<ActionOnFailureLink>().Install(*this);
}

void frmActionOnFailure::Form_Unload()
{
    TraceScope trace("frmActionOnFailure::Form_Unload", Procedure::Sub);
    // Takes the link back at unload, so the key handler no longer finds a bar that is going away.
    seam_.Uninstall();
}

// Sees key presses on the two verdict buttons before the buttons do and offers them to the shared
// key handler.
bool frmActionOnFailure::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == cmdPrevious || watched == cmdNext) && event->type() == QEvent::KeyPress)
    {
        VbKey key = KeyOf(*static_cast<QKeyEvent*>(event));
        Guarded(watched == cmdPrevious ? "cmdPrevious_KeyDown" : "cmdNext_KeyDown",
                [&key] { General::ProcessKeyDown(key.keyCode, key.shift); });
        // A key code of 0 after the handler means the key is used up. Returning true then keeps it
        // from the button, where a space, for instance, would also count as a click and give a
        // verdict.
        if (key.keyCode == 0)
            return true;
    }
    return Form::eventFilter(watched, event);
}

void frmActionOnFailure::cmdPrevious_Click()
{
    ReleaseWithVerdict(true);
}

void frmActionOnFailure::cmdNext_Click()
{
    ReleaseWithVerdict(false);
}

// Both windows are optional here: the verdict is sent even when neither is loaded, and each
// following step is skipped on its own if its window is missing.
void frmActionOnFailure::ReleaseWithVerdict(bool pass)
{
    EngineerClient client;
    pass ? client.ForceBoardPass() : client.ForceBoardFailure();
    if (frmEngineer* engineer = Engineer())
        engineer->AbortInspection();
    if (frmTheKT4* kt4 = LoadedInstance<frmTheKT4>())
        kt4->lstFail->clear();
}

void frmActionOnFailure::NextError()
{
    TraceScope trace("frmActionOnFailure::NextError", Procedure::Sub);
    frmEngineer* engineer = Engineer();
    if (!engineer)
        return trace.Exit();
    TreeControl& tree = *engineer->theInspectionTreeView_;
    const TreeNode* selected = tree.SelectedItem();
    // With a selection the target is the row after it, so row 5 leads to row 6. Without one the
    // walk starts at row 3, the first row below the passed and failed roots, or at the failed root
    // in row 2 when the tree has fewer than three rows.
    const int target = selected ? selected->Index() + 1 : (tree.Nodes().Count() >= 3 ? 3 : 2);
    engineer->HighLightRow(target);
    // The selection is read again because HighLightRow was asked to move it; the earlier pointer
    // belongs to the old row.
    if (const TreeNode* shown = tree.SelectedItem())
    {
        // A copy of the key is needed, since GotoAOFError overwrites the string it is given.
        QString name = shown->Key();
        GotoAOFError(name);
    }
}

// Mirrors NextError, from row 6 to row 5, but has no starting row: with nothing selected it does
// nothing.
void frmActionOnFailure::PreviousError()
{
    TraceScope trace("frmActionOnFailure::PreviousError", Procedure::Sub);
    frmEngineer* engineer = Engineer();
    if (!engineer)
        return trace.Exit();
    TreeControl& tree = *engineer->theInspectionTreeView_;
    const TreeNode* selected = tree.SelectedItem();
    if (!selected)
        return trace.Exit();
    engineer->HighLightRow(selected->Index() - 1);
    if (const TreeNode* shown = tree.SelectedItem())
    {
        QString name = shown->Key();
        GotoAOFError(name);
    }
}

// The parameter works both ways: it comes in as the location to go to and goes out as the name of
// the current location reported by the client.
void frmActionOnFailure::GotoAOFError(QString& name)
{
    TraceScope trace("frmActionOnFailure::GotoAOFError", Procedure::Sub,
                     "Entering with parameters (%)", name);
    General::JogToComponent(name, kyvLocation, false, false, true);
    if (frmEngineer* engineer = Engineer())
        engineer->DisplayCurrentData(true, name);
    // Asked for only after the jog and the refresh, so that the title and the returned name
    // describe the location that is current after both.
    const StartupClient::CurrentData data = StartupClient().CurrentLocationData();
    name = data.name;
    setWindowTitle(TextOrEmpty(1018) + data.partNumber + TextOrEmpty(1019) + name +
                   TextOrEmpty(1020) + data.type);
}

} // namespace gui
