// The side panel's commands: what it shows (board programs, board tree,
// inspection list, saved images, the guide) and how the file list is
// ordered and presented.

#include "gui/dialogs/lists/DriveScan.h"
#include "gui/dialogs/lists/TreeViewMod.h"
#include "gui/dialogs/utilities/FormMod.h"
#include "gui/engineer/client/EngineerClient.h"
#include "gui/engineer/commands/CommandSteps.h"
#include "gui/engineer/commands/ToolCommands.h"
#include "gui/engineer/links/LinkedFilesLink.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/links/Seam.h"
#include "gui/runtime/services/Services.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceLog.h"

namespace gui
{

namespace
{

using namespace CommandSteps;

constexpr int kBoardIcon = 5;
constexpr int kImageIcon = 15;

void SelectImageFolder(frmEngineer& window)
{
    constexpr int kChooseImageFolder = 977;
    FolderDialogRequest request;
    request.instruction = TextOrEmpty(kChooseImageFolder);
    request.startFolder = window.scansFolder;
    const std::optional<FolderChoice> chosen = FolderDialogs().BrowseFolder(request, {});
    if (!chosen)
        return;
    window.scansFolder = chosen->path;
    CloseDeviceEditor();
    LeaveLinkedFiles();
    ListImages(window, window.scansFolder + QStringLiteral("\\Good"));
}

void SavedGoodImages(frmEngineer& window)
{
    CloseDeviceEditor();
    LeaveLinkedFiles();
    ListImages(window, window.scansFolder + QStringLiteral("\\Good"));
}

void SavedErrorImages(frmEngineer& window)
{
    CloseDeviceEditor();
    LeaveLinkedFiles();
    window.SetView(2);
    if (engineOffline)
        ListImages(window, window.scansFolder + QStringLiteral("\\Error"));
    else
        DriveScan::SearchFileSpec(*window.theListView, imgFolder, QStringLiteral("*.pgm"),
                                  kImageIcon);
    engineerPanelContent = 1;
}

void BoardPrograms(frmEngineer& window)
{
    LeaveLinkedFiles();
    window.SetView(1);
    DriveScan::SearchFileSpec(*window.theListView, cadFolder, QStringLiteral("*.plx"), kBoardIcon);
    engineerPanelContent = 0;
    window.SetViewMode(0, false);
}

// After the auto-assign option changed and the board was reloaded, the
// branch no longer used is emptied and the one now used filled again (its
// expand handler fills it).
void RefillAssignedBranches(frmEngineer& window)
{
    TreeModel& tree = window.theTreeView->Nodes();
    const QString emptied =
        autoAssignToPartNumAlg ? QStringLiteral("tshape") : QStringLiteral("tpart");
    const QString refilled =
        autoAssignToPartNumAlg ? QStringLiteral("tpart") : QStringLiteral("tshape");
    if (TreeNode* node = tree.Find(emptied))
    {
        window.theTreeView->SetExpanded(*node, false);
        TreeViewMod::DeleteTreeChildren(tree, *node);
    }
    if (TreeNode* node = tree.Find(refilled))
    {
        window.theTreeView->SetExpanded(*node, false);
        window.theTreeView->SetExpanded(*node, true);
    }
}

void BoardTree(frmEngineer& window)
{
    LeaveLinkedFiles();
    window.SetView(8);
    window.SetViewMode(0, false);
    engineerPanelContent = 3;
    if (autoAssignReloaded)
        RefillAssignedBranches(window);
}

void InspectionList(frmEngineer& window)
{
    LeaveLinkedFiles();
    window.SetView(3);
    window.SetViewMode(0, false);
}

// The guide's hints are not part of this program; the side panel still
// clears for them.
void Guide(frmEngineer& window)
{
    LeaveLinkedFiles();
    window.SetView(7);
    General::TraceLog("frmEngineer::KT4Guide", 0, QStringLiteral("The guide has no hints here"));
    window.SetViewMode(0, false);
}

// The side panel shows the files of the selected board program, the text
// view the first of them.
void LinkedFiles(frmEngineer& window)
{
    LinkedFilesLink* link = SeamOf<LinkedFilesLink>().Find();
    if (!link)
        return TracePending(QStringLiteral("ID_LinkedFiles"), "LinkedFiles");
    linkedFilesShown = true;
    EngineerClient().EnableXYTable(false);
    window.theListView->show();
    window.cmdViewby->setEnabled(true);
    FormMod::HideAll({window.theInspectionTreeView_, window.theTreeView});
    link->View_Linked_Files(window);
}

} // namespace

const std::vector<ToolCommand>& PanelCommands()
{
    static const std::vector<ToolCommand> commands = {
        {"ID_SelectImgDir", &SelectImageFolder},
        {"ID_SavedGoodImages", &SavedGoodImages},
        {"ID_SavedImages", &SavedErrorImages},
        {"ID_Boards", &BoardPrograms},
        {"ID_BoardTree", &BoardTree},
        {"ID_PlacementErrors", &InspectionList},
        {"ID_KT-4Guide", &Guide},
        {"ID_LinkedFiles", &LinkedFiles},
        // As a click on the first, second or third column's header.
        {"ID_Name", [](frmEngineer& window) { window.theListView_ColumnClick(0); }},
        {"ID_Size", [](frmEngineer& window) { window.theListView_ColumnClick(1); }},
        {"ID_Date", [](frmEngineer& window) { window.theListView_ColumnClick(2); }},
        {"ID_ReportView",
         [](frmEngineer& window) { window.theListView->SetView(ListViewControl::View::Report); }},
        {"ID_IconView",
         [](frmEngineer& window) { window.theListView->SetView(ListViewControl::View::Icon); }},
    };
    return commands;
}

} // namespace gui
