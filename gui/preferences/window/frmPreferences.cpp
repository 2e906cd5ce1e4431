/*
 * Runs the engineer's preference window: it fills a category tree from PreferenceNodes(), turns a
 * node click into a page and gives the engineering window back on closing. A click goes through
 * ConfigTree_NodeClick, which lets the loaded pages object, unloads them and calls the row's
 * makePage. currentPageKey_ ties the methods together: it holds the key last acted on, so a
 * repeated click does nothing and a refused change can put the selection back. Form_Load and
 * Form_Unload are a pair: what the first disables in the engineering window, the second enables
 * again.
 */
#include "gui/preferences/window/frmPreferences.h"

#include "gui/dialogs/messagebox/MessageBox.h"
#include "gui/engineer/captions/resEngineer.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/operator/general/DialogParts.h"
#include "gui/preferences/client/PreferencesClient.h"
#include "gui/preferences/imagesave/frmPrefImageSave.h"
#include "gui/preferences/inspection/frmPrefInspection.h"
#include "gui/preferences/interface/frmPrefInterface.h"
#include "gui/preferences/threshold/frmPrefThreshold.h"
#include "gui/preferences/window/PreferenceTree.h"
#include "gui/preferences/window/resPreferences.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/services/MessageBoxFlags.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/setup/client/SetupClient.h"
#include "gui/setup/focus/frmFocus.h"
#include "gui/setup/lighting/frmLightingController.h"
#include "gui/startup/client/StartupClient.h"
#include "gui/startup/general/LocaliseMod.h"
#include "gui/startup/general/MachineIOSetting.h"
#include "gui/startup/links/LaterWindows.h"
#include "gui/startup/machine/MachineSettings.h"
#include "gui/startup/windows/GeneralConsole.h"

#include <QCoreApplication>

namespace gui
{

namespace
{

// The systemState value for which Form_Unload checks the board's readiness even offline.
constexpr int kMachineInUse = 16;
// Text id of the message StartMultiRandR shows when the engine refuses a run.
constexpr int kRandRRefused = 3365;

// Position and size are in twips and count from the parent: SSPanel2's 15, 0 is measured inside
// pnlSettings, not from the window's corner.
Panel3D* WindowPanel(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* panel = new Panel3D(name, parent);
    PlaceTwips(*panel, left, top, width, height);
    return panel;
}

TreeControl* Tree(QWidget* parent)
{
    auto* tree = new TreeControl("ConfigTree", parent);
    PlaceTwips(*tree, 30, 390, 2565, 3525);
    return tree;
}

// Clears the flag however the node click ends.
class BusyScope
{
public:
    explicit BusyScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~BusyScope() { flag_ = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& flag_;
};

} // namespace

// SSPanel2 and ConfigTree take pnlSettings as their parent, so pnlSettings must stay declared
// before them in the class: members are initialised in declaration order, whatever the order
// written here.
frmPreferences::frmPreferences()
    : Form("frmPreferences"), pnlSettings(WindowPanel(this, "pnlSettings", 0, 0, 2625, 3945)),
      SSPanel2(WindowPanel(pnlSettings, "SSPanel2", 15, 0, 2595, 375)),
      ConfigTree(Tree(pnlSettings)),
      PanelTitle(WindowPanel(this, "PanelTitle", 2700, 15, 5930, 375)),
      cmdPrefHelp(DialogButton(this, "cmdPrefHelp", 240, 5760, 750, 750))
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    SizeTwips(*this, 8670, kHeightTwips);
    SSPanel2->SetCaption(QStringLiteral("Category:"));
    PanelTitle->SetCaption(QStringLiteral("Tools For:"));
    PanelTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ConfigTree->OnNodeClick(
        [this](TreeNode&, int)
        { Guarded("ConfigTree_NodeClick", [this] { ConfigTree_NodeClick(); }); });
    connect(cmdPrefHelp, &QPushButton::clicked, this,
            [this] { Guarded("cmdPrefHelp_Click", [this] { cmdPrefHelp_Click(); }); });
}

// Null both when no link is installed and when the linked window is of another type, so callers
// have to test the result.
frmEngineer* frmPreferences::EngineerWindow()
{
    EngineerWindowLink* link = SeamOf<EngineerWindowLink>().Find();
    return link ? dynamic_cast<frmEngineer*>(&link->Window()) : nullptr;
}

QRect frmPreferences::PanelTitleTwips() const
{
    const QRect pixels = PanelTitle->geometry();
    return {PixelsToTwips(pixels.x()), PixelsToTwips(pixels.y()), PixelsToTwips(pixels.width()),
            PixelsToTwips(pixels.height())};
}

QString frmPreferences::SelectedNodeText() const
{
    const TreeNode* selected = ConfigTree->SelectedItem();
    return selected ? selected->Text() : QString();
}

void frmPreferences::Form_Load()
{
    TraceScope trace("frmPreferences::Form_Load", Procedure::Sub);
    // EnableEngineerPanels(false) switches cmdWindowConfig off with the others, so it is enabled
    // again after that call. Disabling the whole window comes on top: Qt keeps the button's own
    // enabled state, which counts again once the window is enabled.
    if (frmEngineer* engineer = EngineerWindow())
    {
        EnableEngineerPanels(false);
        engineer->cmdWindowConfig->setEnabled(true);
        engineer->setEnabled(false);
    }
    // With no current key, a first click on any node, Interface included, is not taken for a
    // repeat and shows its page.
    currentPageKey_.clear();
    DisableEnableEngineerButtons(false);
    StartupClient().Zoom(kyvTimesOne);
    LocaliseMod::SetLocalisedFormFont(*this);
    setWindowTitle(TextOrEmpty(197));
    BuildTree();
    // Flags the pages keep between loads.
    apertureMeanRunning = false;
    focusLiveActive = false;
    inspectionPageReady = false;
    thresholdListFilled = false;
    intensityPageActive = false;
    imageSaveTreeBuilt = false;
    General::CacheLightingControllerResponse();
}

// Rows are added in table order, so a parent's row must stand before its children's: Find sees
// only the nodes added so far. Neither currentPageKey_ nor the loaded pages are touched, which
// lets a language change rebuild the tree under an open page.
void frmPreferences::BuildTree()
{
    TreeModel& nodes = ConfigTree->Nodes();
    nodes.Clear();
    for (const PreferenceNode& row : PreferenceNodes())
    {
        if (row.present && !row.present())
            continue;
        // A child whose parent node was not added is skipped, not placed at the top level.
        TreeNode* parent = row.parentKey ? nodes.Find(QLatin1String(row.parentKey)) : nullptr;
        if (row.parentKey && !parent)
            continue;
        nodes.Add(parent, QLatin1String(row.key), NodeText(row), 1, 2);
    }
    // Nodes count from 1. The table's first row has no presence condition, so node 1 is Interface
    // both online and offline.
    if (nodes.Count() > 0)
        ConfigTree->SetSelectedItem(&nodes.Item(1));
    if (!engineOffline)
        for (const char* key : {"2DCalibration", "Camera Settings"})
            if (TreeNode* node = nodes.Find(QLatin1String(key)))
                ConfigTree->SetExpanded(*node, true);
}

void frmPreferences::ConfigTree_NodeClick()
{
    TraceScope trace("frmPreferences::ConfigTree_NodeClick", Procedure::Sub);
    TreeNode* selected = ConfigTree->SelectedItem();
    // nodeClickBusy_ turns away a click that arrives while an earlier one is still unloading pages
    // or making the new one.
    if (!selected || selected->Key() == currentPageKey_ || nodeClickBusy_)
        return;
    // The selection has already moved to the clicked node, so when a page refuses to go it is set
    // back to the page still shown. Nothing has been unloaded at this point.
    if (PageKeepsWindow(true))
    {
        ConfigTree->SetSelectedItem(ConfigTree->Nodes().Find(currentPageKey_));
        return;
    }
    // Key and text are copied before the pages unload, so nothing below reads the node again; a
    // BuildTree in between would have cleared it.
    const QString key = selected->Key();
    const QString text = selected->Text();
    BusyScope busy(nodeClickBusy_);
    UnloadPages();
    if (const PreferenceNode* row = FindPreferenceNode(key); row && row->makePage)
    {
        // A node that opens a window of its own gives no page.
        PreferencePage* page = row->makePage(*this);
        if (!page)
        {
            // The key is recorded though no page is shown, so another click on this node returns
            // early. The previous pages are unloaded by now, while the title keeps its text.
            currentPageKey_ = key;
            return;
        }
        page->ShowModeless();
        if (row->enableXYTable)
            SetupClient().EnableXYTable(true);
    }
    ConfigTree->setFocus();
    PanelTitle->SetCaption(TextOrEmpty(213) + QLatin1Char(' ') + text);
    currentPageKey_ = key;
}

// Stops at the first page that wants to stay; the pages after it are not asked. With no page
// loaded the answer is false.
bool frmPreferences::PageKeepsWindow(bool mayCancel)
{
    for (PreferencePage* page : LoadedPages())
        if (page->VerifyUnload(mayCancel))
            return true;
    return false;
}

// Builds a separate list on each call, so UnloadPages can walk it while the pages change their
// loaded state. Only direct children count: a page nested in another widget would not be found.
QList<PreferencePage*> frmPreferences::LoadedPages() const
{
    QList<PreferencePage*> pages;
    // The pages carry no meta-object of their own: found by their type.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (auto* page = dynamic_cast<PreferencePage*>(child); page && page->IsLoaded())
            pages.push_back(page);
    return pages;
}

void frmPreferences::UnloadPages()
{
    for (PreferencePage* page : LoadedPages())
        page->Unload(UnloadMode::Code);
}

// A true result means that a page wants the window to stay.
bool frmPreferences::Form_QueryUnload(UnloadMode)
{
    // While the engineering window itself closes the user gets no choice.
    return PageKeepsWindow(!quitRequested);
}

void frmPreferences::Form_Unload()
{
    TraceScope trace("frmPreferences::Form_Unload", Procedure::Sub);
    UnloadPages();
    EnableEngineerPanels(true);
    DisableEnableEngineerButtons(true);
    frmEngineer* engineer = EngineerWindow();
    // Has to follow DisableEnableEngineerButtons(true), which enabled both buttons
    // unconditionally. Here they are brought down to the board's readiness. Offline, with the
    // machine not in use and no repeatability run active, they stay enabled.
    if (engineer && (!engineOffline || systemState == kMachineInUse || randRRunActive))
    {
        const bool ready = resEngineer::GetBoardReadyForInspection();
        engineer->cmdInspect->setEnabled(ready);
        engineer->cmdRelease->setEnabled(ready);
    }
    if (engineer)
    {
        // Enabled before it is activated and focused, because Qt gives no keyboard focus to a
        // disabled window.
        engineer->setEnabled(true);
        engineer->activateWindow();
        engineer->setFocus();
    }
    const StartupClient client;
    // Returns to automatic inspection by one of two calls, depending on whether machine I/O is on.
    // The AWA output below is switched off in either case.
    if (autoInspectAndRelease.toBool())
    {
        if (MachineIOSetting::MCIO_ON())
            client.SetInspectionMode(kyvAutomatic, kyvOne);
        else
            client.SetInspectionModeOpto(kyvAutomatic);
    }
    client.SetMachineIOOutput(QStringLiteral("Enable AWA"), false);
}

// SizeTwips causes a further resize. The comparison ends the chain, as the height is then right
// and only the width has been carried over.
void frmPreferences::Form_Resize()
{
    // The window keeps its height (the help button stays below it).
    if (height() != TwipsToPixels(kHeightTwips))
        SizeTwips(*this, PixelsToTwips(width()), kHeightTwips);
}

void frmPreferences::EnableEngineerPanels(bool enable)
{
    // The casts give the list a single element type, which a braced range needs. Without an
    // engineering window the call does nothing.
    if (frmEngineer* engineer = EngineerWindow())
        for (QWidget* panel :
             {static_cast<QWidget*>(engineer->cmdView), static_cast<QWidget*>(engineer->cmdViewby),
              static_cast<QWidget*>(engineer->cmdWindow),
              static_cast<QWidget*>(engineer->cmdWindowConfig)})
            panel->setEnabled(enable);
}

void frmPreferences::DisableEnableEngineerButtons(bool enable)
{
    if (frmEngineer* engineer = EngineerWindow())
        for (QWidget* button : {static_cast<QWidget*>(engineer->cmdInspect),
                                static_cast<QWidget*>(engineer->cmdRelease),
                                static_cast<QWidget*>(engineer->cmdPreferences),
                                static_cast<QWidget*>(engineer->cmdFind)})
            button->setEnabled(enable);
}

void frmPreferences::StartMultiRandR(int rrNumber)
{
    TraceScope trace("frmPreferences::StartMultiRandR", Procedure::Sub);
    if (rrNumber <= 0)
        return;
    // A page may keep the window open; then no run starts. After a successful unload, nothing
    // below reads the window's members.
    if (!Unload(UnloadMode::Code))
        return;
    // Lets events already queued be handled before the engine is asked for the run.
    QCoreApplication::processEvents();
    // A run the engine refused has no end to wait for: the GUI does not
    // mark one as running.
    if (PreferencesClient().StartRandR(false, rrNumber) < 0)
    {
        ShowMessage(TextOrEmpty(kRandRRefused), box::kExclamation, TextOrEmpty(203));
        return;
    }
    randRRunActive = true;
    General::ShowConsoleWindow();
}

// An empty key ends the call before targetForm is shown. A key with no node leaves the selection
// as it was, but is still recorded and the page still shown. Recording it makes a later click on
// that node count as a repeat.
void frmPreferences::SetSelectedItemInToolsMenu(const QString& targetKey,
                                                PreferencePage* targetForm)
{
    TraceScope trace("frmPreferences::SetSelectedItemInToolsMenu", Procedure::Sub);
    if (targetKey.isEmpty())
        return;
    if (TreeNode* node = ConfigTree->Nodes().Find(targetKey))
        ConfigTree->SetSelectedItem(node);
    currentPageKey_ = targetKey;
    if (targetForm)
        targetForm->ShowModeless();
    raise();
    activateWindow();
}

// The new page is not kept in a member: LoadedPages finds it later among the window's child
// widgets.
void frmPreferences::SetSelectedItemInToolsMenuToDefault()
{
    SetSelectedItemInToolsMenu(QStringLiteral("Interface"), new frmPrefInterface(*this));
}

void frmPreferences::cmdPrefHelp_Click()
{
    QString key;
    sharedMessageBox().MsgBoxEx(TextOrEmpty(45), 64, QStringLiteral("Kyv"), QString(), 0, key, 0,
                                nullptr, QString());
}

} // namespace gui
