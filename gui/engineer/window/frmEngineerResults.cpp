// The engineering window's inspection results tree: its two roots, the
// failures of the last inspection (plain, or grouped by device type), the
// passed locations fetched while their root is open, and the row walk.

#include "gui/engineer/client/EngineerClient.h"
#include "gui/engineer/commands/DeviceTypeCommands.h"
#include "gui/engineer/window/frmActionOnFailure.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/links/Seam.h"
#include "gui/runtime/text/Conversions.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceLog.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/client/StartupClient.h"
#include "gui/startup/inspection/FailedRows.h"
#include "gui/startup/links/ComponentImageLink.h"
#include "gui/startup/main/frmTheKT4.h"
#include "gui/startup/stage/DisplayHelpers.h"
#include "gui/startup/training/RW38General.h"

#include "Veskor/VeskorTypes.h"

#include <QListWidget>

namespace gui
{

namespace
{

// These are the roots' keys, not their captions, which are texts 1189 and 1190. The handlers below
// tell a root from a location by comparing keys, so a changed caption does no harm but a changed
// key must match everywhere.
const QString kPassedRoot = QStringLiteral("Passed Components");
const QString kFailedRoot = FailedRootKey();
constexpr int kPassedImage = 3;
constexpr int kFailedImage = 4;

// The count follows a tab: a text "Failed" with 3 becomes "Failed", a tab and "(3)".
QString CountedText(const QString& text, std::size_t count)
{
    return text + QStringLiteral("\t(") + NumberText(static_cast<long long>(count)) +
           QStringLiteral(")");
}

// The number between a group text's first "(" and its first ")"; 0 when
// there is none.
int GroupCount(const QString& text)
{
    const qsizetype open = text.indexOf(u'(');
    const qsizetype close = text.indexOf(u')');
    // Covers a missing bracket, which indexOf reports as -1, and a ")" that comes before the "(".
    if (open < 0 || close <= open)
        return 0;
    // With "(12)  R10K" the open bracket is at 0 and the closing one at 3, so the two characters
    // between them give 12. Text that is no number gives 0, as toInt does on failure.
    return text.mid(open + 1, close - open - 1).trimmed().toInt();
}

} // namespace

// Node clicks and expands run under Guarded with their handler's name; the collapse and mouse
// handlers are called directly. The button stored on mouse down is what the click handler later
// reads to choose its action.
void frmEngineer::WireResultsTree()
{
    TreeControl& tree = *theInspectionTreeView_;
    tree.OnNodeClick(
        [this](TreeNode& node, int)
        {
            Guarded("theInspectionTreeView_NodeClick",
                    [this, &node] { theInspectionTreeView_NodeClick(node); });
        });
    tree.OnExpand(
        [this](TreeNode& node)
        {
            Guarded("theInspectionTreeView_Expand",
                    [this, &node] { theInspectionTreeView_Expand(node); });
        });
    tree.OnCollapse([this](TreeNode& node) { theInspectionTreeView_Collapse(node); });
    tree.OnMouseDown([this](int button, int, int, int) { treeMouseButton = button; });
    // Back to 0 on release, so a click handler that runs without a button held matches neither of
    // its two button cases.
    tree.OnMouseUp([this](int, int, int, int) { treeMouseButton = 0; });
}

// Puts both roots into a tree that must not hold their keys yet, which is why
// ClearInspectionListTree empties it first. The passed root stays closed and empty, as its
// locations are fetched only when it opens.
void frmEngineer::AddInspectionTreeRoots()
{
    TraceScope trace("frmEngineer::AddInspectionTreeRoots", Procedure::Sub);
    TreeModel& nodes = theInspectionTreeView_->Nodes();
    nodes.Add(nullptr, kPassedRoot, TextOrEmpty(1189), kPassedImage);
    TreeNode& failed = nodes.Add(nullptr, kFailedRoot, TextOrEmpty(1190), kFailedImage);
    // The window's own opening of the failed root is no user's expand: it
    // leaves the first-pass mark for the user's first one.
    openingFailedRoot_ = true;
    theInspectionTreeView_->SetExpanded(failed, true);
    openingFailedRoot_ = false;
}

// Clearing takes the roots away too, so they are added again at once: GetErrors and the expand
// handler rely on finding them by key.
void frmEngineer::ClearInspectionListTree()
{
    TraceScope trace("frmEngineer::ClearInspectionListTree", Procedure::Sub);
    theInspectionTreeView_->Nodes().Clear();
    AddInspectionTreeRoots();
}

// Fills the failed root when forced or when operatorInAOF is set, writes the count into the root's
// caption, then enables the action-on-failure commands. With operatorInAOF set it also selects the
// row of the current failure. A RuntimeError on the way is logged and ends the work, but does not
// reach the caller.
void frmEngineer::GetErrors(bool forceUpdateOfErrorsList)
{
    TraceScope trace("frmEngineer::GetErrors", Procedure::Sub, "Entering with parameters (%)",
                     forceUpdateOfErrorsList);
    try
    {
        if (forceUpdateOfErrorsList || operatorInAOF)
        {
            EngineerClient client;
            // The limit applies to the plain list only; the grouped one takes each failure the
            // engine names.
            const int limit = client.MaxErrorsForDisplay();
            const bool grouped = StartupClient().DisplayByPartNumberStatus() != 0;
            TreeNode& failedRoot = theInspectionTreeView_->Nodes().Item(kFailedRoot);
            if (grouped)
                AddGroupedFailures(failedRoot);
            else
                AddFailures(failedRoot, limit);
            // The count is of the failures the tree lists: a refresh that
            // finds them listed already (each key is held once) or a
            // location the engine names twice counts once.
            const std::size_t listed = ListedFailures(failedRoot, grouped);
            // SetText replaces the whole caption, so an old count never piles up: 5 listed
            // failures give text 1190, a tab and "(5)", and none gives the bare text.
            theInspectionTreeView_->Nodes().SetText(
                failedRoot,
                listed == 0 ? TextOrEmpty(1190) : CountedText(TextOrEmpty(1190), listed));
        }
        // Loads the bar, hidden, when it is not loaded yet.
        if (theInspectionTreeView_->Nodes().Count() > 0)
            FormInstance<frmActionOnFailure>().cmdNext->setEnabled(true);
        if (operatorInAOF)
        {
            // The offset of 2 allows for the two roots, which are added ahead of the failures:
            // position 1 asks for row 3. As operatorInAOF is still set here, HighLightRow selects
            // the row without moving to the component.
            HighLightRow(aofFailPosition + 2);
            if (aofFailPosition != 0)
                for (QPushButton* button : FormInstance<frmActionOnFailure>().hiddenCommands)
                    button->setEnabled(true);
        }
    }
    catch (const RuntimeError& error)
    {
        General::TraceLog("frmEngineer::GetErrors", 0,
                          QStringLiteral("Error: ") +
                              NumberText(static_cast<long long>(error.Number())) +
                              QStringLiteral(" ") + error.Description());
    }
    // Cleared only now because both the fill and HighLightRow read it, and outside the try so that
    // an error cannot leave it set for the next call.
    operatorInAOF = false;
}

// Adds each failure directly under the root, with its location name as key and the error after a
// tab. When the frmTheKT4 window is loaded, its fail list gets the same names.
void frmEngineer::AddFailures(TreeNode& failedRoot, int limit)
{
    int listed = 0;
    TreeModel& nodes = theInspectionTreeView_->Nodes();
    QListWidget* failList = nullptr;
    if (frmTheKT4* kt4 = LoadedInstance<frmTheKT4>())
        failList = kt4->lstFail;
    for (const auto& failure : EngineerClient().InspectedList(false, true))
    {
        // A second fill stops at the first failure already listed.
        nodes.Add(&failedRoot, failure.name, failure.name + QStringLiteral("\t") + failure.error,
                  kFailedImage);
        // The tree comes first, so a name it refuses as a duplicate does not reach the list
        // either.
        if (failList)
            failList->addItem(failure.name);
        ++listed;
        // The check follows the add: a limit of 0 or 1 still lists one.
        if (listed >= limit)
            break;
    }
}

// Builds one node per device type under the root and hangs the failures below it. The running
// count lives only in the group's text: a group "R10K" starts with "(0)" after its name, then
// reads "(1)  R10K" and "(2)  R10K" as failures are added.
void frmEngineer::AddGroupedFailures(TreeNode& failedRoot)
{
    TreeModel& nodes = theInspectionTreeView_->Nodes();
    for (const auto& failure : EngineerClient().InspectedList(true, true))
    {
        // Each step that fails (a duplicate key) is skipped.
        try
        {
            // The group's name is its key, so later failures of the same type find the existing
            // node instead of adding another.
            if (!nodes.Find(failure.group))
                nodes.Add(&failedRoot, failure.group, failure.group + QStringLiteral("\t(0)"));
        }
        catch (const RuntimeError&)
        {
        }
        try
        {
            TreeNode& group = nodes.Item(failure.group);
            nodes.Add(&group, failure.name, failure.name + QStringLiteral("\t") + failure.error,
                      kFailedImage);
            // Reached only when the location was really added, so one that is listed already does
            // not raise the count. GroupCount reads the old number back from the text, whether the
            // bracket stands before or after the name.
            nodes.SetText(group,
                          QStringLiteral("(") +
                              NumberText(static_cast<long long>(GroupCount(group.Text()) + 1)) +
                              QStringLiteral(")  ") + failure.group);
        }
        catch (const RuntimeError&)
        {
        }
    }
}

// Selects the tree's node at the given row and, outside an action-on-failure stop, moves to that
// component. Rows of 0 or below select nothing new.
void frmEngineer::HighLightRow(int row)
{
    TraceScope trace("frmEngineer::HighLightRow", Procedure::Sub, "Entering with parameters (%)",
                     row);
    // A row past the last keeps the earlier selection.
    TreeNode* node = row > 0 ? theInspectionTreeView_->Nodes().At(row) : nullptr;
    if (node)
    {
        theInspectionTreeView_->SetSelectedItem(node);
        theInspectionTreeView_->setFocus();
    }
    // Read back from the tree, not taken from the row: when the row does not exist, the earlier
    // selection is the one acted on.
    TreeNode* selected = theInspectionTreeView_->SelectedItem();
    if (!selected || operatorInAOF)
        return trace.Exit();
    try
    {
        General::JogToComponent(selected->Key(), kyvLocation, false, true, true);
    }
    catch (const RuntimeError& error)
    {
        // A failed move is only logged; the new selection stays.
        General::TraceLog("frmEngineer::HighLightRow", 0,
                          QStringLiteral("Error: ") +
                              NumberText(static_cast<long long>(error.Number())) +
                              QStringLiteral(" ") + error.Description());
    }
}

// Works on the selected node to find a component, shows it if it is not shown already, then acts
// on the mouse button stored by the mouse-down handler. It does nothing with the selection while
// an inspection runs.
void frmEngineer::theInspectionTreeView_NodeClick(TreeNode& node)
{
    TraceScope trace("frmEngineer::theInspectionTreeView_NodeClick", Procedure::Sub);
    // Done before the checks, so a click in the tree switches this off even when an inspection is
    // running.
    stageKeysActive = false;
    if (EngineerClient().InspectionRunning())
        return trace.Exit();
    TreeNode* selected = theInspectionTreeView_->SelectedItem();
    if (!selected)
        return trace.Exit();
    // View mode 7 is left first, with the zoom put back to times one, before the component is
    // shown in mode 15.
    if (displayViewMode == 7)
    {
        StartupClient().Zoom(kyvTimesOne);
        SetViewMode(0, true);
    }
    // A root stands for no component, so a click on it ends here.
    if (selected->Key() == kPassedRoot || selected->Key() == kFailedRoot)
        return trace.Exit();
    // A node with children is a device-type group whose key is a type, not a location. Its first
    // failed location stands in for it.
    const QString component =
        selected->Children() == 0 ? selected->Key() : selected->FirstChild()->Key();
    selectedComponentName = component;
    displayViewMode = 15;
    // A second click on the component already shown skips the redraw, but the button actions below
    // still run.
    if (component != displayedComponent)
    {
        displayedComponent = component;
        if (ComponentImageLink* image = SeamOf<ComponentImageLink>().Find())
            image->DisplayImage(component);
        else
            General::TraceLog("frmEngineer::theInspectionTreeView_NodeClick", 0,
                              QStringLiteral("The component image is not available"));
        DisplayCurrentData(true, component);
    }
    if (treeMouseButton == 1)
        MakeClickedTypeCurrent(component);
    selectedLocation = component;
    if (treeMouseButton == 2)
    {
        // Forgetting the shown component makes the next click draw it again, even if it is the
        // same one. The flag is set just for the length of the call below.
        displayedComponent.clear();
        bInspectionTree = true;
        ManageClickOnLocation(node.Key());
        bInspectionTree = false;
    }
}

// Expects a location, never a group's key, because the device type is looked up from it; the click
// handler has already replaced a group by its first child.
void frmEngineer::MakeClickedTypeCurrent(const QString& location)
{
    // By height the editor works on the global type of the location's
    // height; by type and by package on the location's own type. An open
    // editor switches to it; none is opened.
    const bool byHeight = programmingMode == 1;
    if (byHeight)
        SetEditingGlobalType(true);
    const QString type = StartupClient().TypeAssociatedWithLocation(location);
    RW38General::SetDeviceType(byHeight ? GlobalTypeOfHeight(type) : type, false);
}

// Fetches the passed locations when their root opens, then moves the selection from a parent to
// its first child. The first expand of another node only uses up the first-pass mark. While the
// machine is in use, a board is being ejected or the window opens the failed root itself, nothing
// happens and the mark stays.
void frmEngineer::theInspectionTreeView_Expand(TreeNode& node)
{
    TraceScope trace("frmEngineer::theInspectionTreeView_Expand", Procedure::Sub);
    if (systemState == kyvMachineInUse || bEjectBoard || openingFailedRoot_)
        return trace.Exit();
    const bool passedRoot = node.Key() == kPassedRoot;
    if (passedRoot || !bFirstPass)
    {
        if (passedRoot)
        {
            // Adding without a check for held keys works because the collapse handler has removed
            // the earlier children.
            TreeModel& nodes = theInspectionTreeView_->Nodes();
            for (const auto& passed : EngineerClient().InspectedList(false, false))
                nodes.Add(&node, passed.name, passed.name, kPassedImage);
        }
        // This looks at the selected node, which need not be the one being expanded; a selected
        // location has no children and stays as it is.
        if (TreeNode* selected = theInspectionTreeView_->SelectedItem();
            selected && selected->Children() > 0)
        {
            TreeNode* first = selected->FirstChild();
            theInspectionTreeView_->SetSelectedItem(first);
            DisplayCurrentData(true, first->Key());
        }
    }
    bFirstPass = false;
}

// Drops the passed locations when their root closes, so that the next opening fetches a fresh list
// and meets no key still held. Other nodes keep their children, as nothing fetches those again on
// expand.
void frmEngineer::theInspectionTreeView_Collapse(TreeNode& node)
{
    TraceScope trace("frmEngineer::theInspectionTreeView_Collapse", Procedure::Sub);
    if (node.Key() != kPassedRoot)
        return trace.Exit();
    TreeModel& nodes = theInspectionTreeView_->Nodes();
    // Takes the first child until none is left, so no index has to follow the shrinking list.
    while (node.Children() > 0)
        nodes.Remove(*node.Child(0));
}

} // namespace gui
