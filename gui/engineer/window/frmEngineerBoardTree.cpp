// The engineering window's board tree: the loaded board as the engine's
// database sees it. The top levels are built at once; the lists below them
// (fiducials, shapes, part numbers, locations) are fetched when a node first
// opens, each node once: a node not filled yet carries one placeholder child
// with empty text, which its filling removes.

#include "gui/dialogs/utilities/FormMod.h"
#include "gui/engineer/client/EngineerClient.h"
#include "gui/engineer/tree/AlgorithmFolders.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/services/MessageBoxFlags.h"
#include "gui/runtime/services/Services.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/client/StartupClient.h"

#include "Veskor/VeskorTypes.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace gui
{

namespace
{

const QString kBoardKey = QStringLiteral("b");
const QString kTrainedKey = QStringLiteral("t");
const QString kFiducialsKey = QStringLiteral("fid");
const QString kDatabaseKey = QStringLiteral("alg");
const QString kByShapeKey = QStringLiteral("tshape");
const QString kByPartKey = QStringLiteral("tpart");
const QString kByDepositKey = QStringLiteral("tlocation");
const QString kFolderPrefix = QStringLiteral("DevType ");

// Indexes into the window's image list.
constexpr int kBoardImage = 2;
constexpr int kTrainedImage = 3;
constexpr int kLocationImage = 3;
constexpr int kFiducialsImage = 5;
constexpr int kByPartImage = 6;
constexpr int kByDepositImage = 7;
constexpr int kByShapeImage = 8;
constexpr int kDeviceTypeImage = 9;
constexpr int kFolderImage = 11;
constexpr int kFolderOpenImage = 12;
constexpr int kDatabaseImage = 13;
// A board has a handful of fiducials; a count beyond this from the engine
// is no board's and would only stall the window.
constexpr int kMostFiducialsListed = 10000;
// The type name of the node object the handlers trace.
constexpr const char* kNodeTypeName = "TreeNode";

// A build step or fill step whose failure is skipped.
template <class Step> void Skipping(Step&& step)
{
    try
    {
        step();
    }
    catch (const RuntimeError&)
    {
    }
}

void AddPlaceholder(TreeModel& nodes, TreeNode& parent)
{
    nodes.Add(&parent, QString(), QString());
}

// Item nodes carry no key, so one name may stand under several parents.
void AddItems(TreeModel& nodes, TreeNode& parent, const QStringList& names, int image,
              bool withPlaceholder)
{
    for (const QString& name : names)
    {
        TreeNode& item = nodes.Add(&parent, QString(), name, image);
        if (withPlaceholder)
            AddPlaceholder(nodes, item);
    }
}

} // namespace

void frmEngineer::WireBoardTree()
{
    TreeControl& tree = *theTreeView;
    tree.OnMouseDown([this](int button, int, int, int) { treeMouseButton = button; });
    tree.OnMouseUp([this](int, int, int, int) { treeMouseButton = 0; });
    tree.OnNodeClick([this](TreeNode& node, int) { theTreeView_NodeClick(node); });
    // Failures of a fill are never reported; the guard only keeps the
    // handler's own faults from escaping.
    tree.OnExpand([this](TreeNode& node)
                  { Guarded("theTreeView_Expand", [this, &node] { theTreeView_Expand(node); }); });
}

void frmEngineer::PopulateBoardTreeView()
{
    TraceScope trace("frmEngineer::PopulateBoardTreeView", Procedure::Sub);
    // The engine's one object answers for the loaded board; a further object
    // would reach the same engine over the same connection.
    const QString board = StartupClient().BoardTemplate();
    theTreeView->setAnimated(false);
    theTreeView->setSelectionMode(QAbstractItemView::SingleSelection);
    InitialiseTreeView(board);
}

void frmEngineer::InitialiseTreeView(const QString& board)
{
    TraceScope trace("frmEngineer::InitialiseTreeView", Procedure::Sub,
                     "Entering with parameters (%)", board);
    // A failing database name goes to the caller; later steps are skipped
    // one by one, leaving the tree as far as it got.
    const QString database = StartupClient().CurrentDatabaseName();
    BuildBoardTree(board, database);
}

void frmEngineer::BuildBoardTree(const QString& board, const QString& database)
{
    TreeModel& nodes = theTreeView->Nodes();
    const EngineerClient engine;
    Skipping([&nodes] { nodes.Clear(); });
    Skipping([&] { nodes.Add(nullptr, kBoardKey, TextOrEmpty(1192) + board, kBoardImage); });
    bool trainedParts = false;
    Skipping([&] { trainedParts = !engine.PartNumbers(kyvTrained).isEmpty(); });
    if (trainedParts)
        Skipping(
            [&]
            { nodes.Add(&nodes.Item(kBoardKey), kTrainedKey, TextOrEmpty(568), kTrainedImage); });
    Skipping(
        [&]
        { nodes.Add(&nodes.Item(kBoardKey), kFiducialsKey, TextOrEmpty(647), kFiducialsImage); });
    if (trainedParts)
        Skipping(
            [&]
            {
                nodes.Add(&nodes.Item(kBoardKey), kDatabaseKey,
                          QStringLiteral("(") + database + QStringLiteral(")"), kDatabaseImage);
            });
    Skipping([this, &nodes] { theTreeView->SetExpanded(nodes.Item(kBoardKey), true); });
    Skipping([this, &nodes] { theTreeView->SetExpanded(nodes.Item(kTrainedKey), true); });
    Skipping([&nodes] { AddPlaceholder(nodes, nodes.Item(kFiducialsKey)); });

    const QString assignedBy = TextOrEmpty(565);
    struct Group
    {
        const QString& key;
        int textId;
        int image;
        std::function<bool()> hasItems;
    };
    const Group groups[] = {
        {kByShapeKey, 586, kByShapeImage, [&engine] { return !engine.Shapes(kyvAll).isEmpty(); }},
        {kByPartKey, 1, kByPartImage,
         [&engine] { return !engine.PartNumbers(kyvTrained).isEmpty(); }},
        {kByDepositKey, 1631, kByDepositImage,
         [] {
             return !StartupClient()
                         .AssociatedLocations(QString(), kyvLocation, kyvTrained)
                         .isEmpty();
         }},
    };
    for (const Group& group : groups)
    {
        TreeNode* added = nullptr;
        Skipping(
            [&]
            {
                added = &nodes.Add(&nodes.Item(kTrainedKey), group.key,
                                   assignedBy + TextOrEmpty(group.textId), group.image);
            });
        if (added)
            Skipping(
                [&]
                {
                    if (group.hasItems())
                        AddPlaceholder(nodes, *added);
                });
    }

    Skipping(
        [&]
        {
            DeviceMod::ShowAlgorithmFolders(nodes, true, nodes.Find(kDatabaseKey), kFolderPrefix,
                                            kFolderImage, kFolderOpenImage);
        });
    std::vector<EngineerClient::Algorithm> algorithms;
    Skipping([&] { algorithms = engine.PrimaryAlgorithms(); });
    for (const EngineerClient::Algorithm& algorithm : algorithms)
        Skipping(
            [&]
            {
                DeviceMod::GetAlgorithmsFromKeyLetters(
                    algorithm.keyLetters, nodes, nodes.Item(kFolderPrefix + algorithm.keyLetters),
                    kDeviceTypeImage, kDeviceTypeImage);
            });
    Skipping([this, &nodes] { theTreeView->SetExpanded(nodes.Item(kTrainedKey), true); });
}

void frmEngineer::theTreeView_Expand(TreeNode& node)
{
    TraceScope trace("frmEngineer::theTreeView_Expand", Procedure::Sub,
                     "Entering with parameters (%)", kNodeTypeName);
    // The shared engine object answers for the loaded board and database, so
    // no further object is made for the lists.
    int placeholder = 0;
    if (const TreeNode* first = node.FirstChild())
    {
        if (!first->Text().isEmpty())
            return trace.Exit(); // filled already
        placeholder = first->Index();
    }
    FillBoardTreeNode(node);
    // Removed in every case once found, so the node is filled only once.
    if (placeholder > 0)
        Skipping([this, placeholder] { theTreeView->Nodes().Remove(placeholder); });
}

void frmEngineer::FillBoardTreeNode(TreeNode& node)
{
    TreeModel& nodes = theTreeView->Nodes();
    const EngineerClient engine;
    const StartupClient startup;
    const QString& key = node.Key();
    if (key == kFiducialsKey)
        Skipping(
            [&]
            {
                const int count = std::min(startup.FiducialCount(), kMostFiducialsListed);
                for (int fiducial = 1; fiducial <= count; ++fiducial)
                    nodes.Add(&node, QString(), QString::number(fiducial));
            });
    else if (key == kByDepositKey)
    {
        Skipping(
            [&]
            {
                AddItems(nodes, node,
                         startup.AssociatedLocations(QString(), kyvLocation, kyvTrained),
                         kLocationImage, false);
            });
        nodes.SetSorted(node, true);
    }
    else if (key == kByShapeKey)
    {
        // Assigned by shape: the shapes are listed only when device types go
        // by shape.
        if (!autoAssignToPartNumAlg)
            Skipping([&] { AddItems(nodes, node, engine.Shapes(kyvAll), 0, true); });
        nodes.SetSorted(node, true);
    }
    else if (key == kByPartKey)
    {
        if (autoAssignToPartNumAlg)
        {
            Skipping([&] { AddItems(nodes, node, engine.PartNumbers(kyvTrained), 0, true); });
            nodes.SetSorted(node, true);
        }
    }
    if (!key.isEmpty())
        return;
    // An item node: a failure here ends the fill.
    Skipping(
        [&]
        {
            const TreeNode* parent = node.Parent();
            if (!parent)
                return;
            if (parent->Key() == kByShapeKey)
                AddItems(nodes, node, engine.PartNumbersOfShape(node.Text()), 0, true);
            else if (parent->Key().isEmpty())
            {
                AddItems(nodes, node, engine.LocationsOfShapeAndPart(parent->Text(), node.Text()),
                         kLocationImage, false);
                nodes.SetSorted(node, true);
            }
            else if (parent->Key() == kByPartKey)
            {
                AddItems(nodes, node,
                         startup.AssociatedLocations(node.Text(), kyvPartNumber, kyvTrained),
                         kLocationImage, false);
                nodes.SetSorted(node, true);
            }
        });
}

void frmEngineer::theTreeView_NodeClick(TreeNode&)
{
    TraceScope trace("frmEngineer::theTreeView_NodeClick", Procedure::Sub,
                     "Entering with parameters (%)", kNodeTypeName);
    try
    {
        TreeNode* selected = theTreeView->SelectedItem();
        if (!selected)
            return trace.Exit();
        int category = 0;
        int designator = -1;
        QString name;
        const bool classified = GetSelectedTreeNode(category, name, designator);
        const TreeNode* parent = selected->Parent();
        if (!classified)
        {
            if (selected->Key() == kBoardKey)
            {
                if (treeMouseButton == 2)
                {
                    const QString board = StartupClient().BoardTemplate();
                    if (selected->Text().contains(board))
                        if (ListItem* item = theListView->SelectedItem())
                            theListView->ListItems().SetText(*item, board);
                    SSActiveToolBars1->PopupMenu(QStringLiteral("ID_Board"));
                }
                return trace.Exit();
            }
            // The database node and its algorithm folders count as device
            // types; any other unclassified node does nothing.
            if (selected->Key() != kDatabaseKey && !(parent && parent->Key() == kDatabaseKey))
                return trace.Exit();
            designator = kyvDeviceType;
        }
        FindSelectedItem(selected->Text());
        if (selected->Key().isEmpty() && parent &&
            (parent->Key() == kByDepositKey || parent->Key().isEmpty()))
        {
            selectedLocation = selected->Text();
            DisplayCurrentData(true, selectedLocation);
            StartupClient().SetCurrentComponent(selectedLocation, kyvLocation);
            selectedComponentName = selected->Text();
        }
        else if (parent && parent->Key() == kByPartKey)
        {
            const QStringList locations =
                StartupClient().AssociatedLocations(selected->Text(), kyvPartNumber, kyvTrained);
            if (locations.isEmpty())
            {
                Dialogs().StandardBox(
                    {QStringLiteral("Cad Error, Part Number has incorrect format"),
                     box::kExclamation,
                     {},
                     {},
                     0});
                return trace.Exit();
            }
            selectedLocation = GetFirstName(locations);
            DisplayCurrentData(true, selectedLocation);
            StartupClient().SetCurrentComponent(selectedLocation, kyvLocation);
            selectedComponentName = selected->Text();
        }
        if (treeMouseButton == 2)
            BoardTreeClickMenus(classified, designator, *selected);
        if (FormMod::IsFormLoaded(QStringLiteral("frmDeviceEditor")))
        {
            mnuEditDeviceType();
            theTreeView->setFocus();
        }
    }
    catch (const RuntimeError& error)
    {
        ShowHandlerError(error, QStringLiteral("theTreeView:NodeClick"));
        SSActiveToolBars1->Tools(QStringLiteral("ID_DepositHistory")).SetVisible(true);
    }
}

void frmEngineer::BoardTreeClickMenus(bool classified, int designator, TreeNode& node)
{
    switch (designator)
    {
    case kyvLocation:
    case kyvPartNumber:
    case kyvShape:
        SetProgramByMenuItems(false, node.Text());
        SSActiveToolBars1->PopupMenu(QStringLiteral("ID_TrainedRefDesOnTree"));
        break;
    case kyvDeviceType:
        // A device type node may be edited; the database node and the
        // algorithm folders (not classified by the selection) may not.
        SSActiveToolBars1->Tools(QStringLiteral("ID_EditDevice")).SetEnabled(classified);
        break;
    case kyvFiducial:
        SSActiveToolBars1->PopupMenu(QStringLiteral("ID_FiducialonTree"));
        break;
    default:
        break;
    }
}

void frmEngineer::ShowHandlerError(const RuntimeError& error, const QString& generatedBy) const
{
    const QString text = QStringLiteral("Error Number: ") + QString::number(error.Number()) +
                         QStringLiteral("\rGenerated By ") + generatedBy +
                         QStringLiteral("\rDescription: ") + error.Description().toUpper();
    Dialogs().StandardBox({text, box::kExclamation, QStringLiteral("Application Error"),
                           error.HelpFile(), error.HelpContext()});
}

} // namespace gui
