/*
 * Lets the user browse device types by algorithm folder and add one to the device editor's
 * alternates. Form_Load fills the tree; a folder click refills the list through
 * GetAlgorithmAssociatedWithDeviceType, which reads the folder from the tree's own selection. A
 * type click tries that type in the engine and shows its presence value. New and Delete come from
 * a hidden toolbar's menu, go to DeviceMod and then refresh a loaded training assistant. The tree
 * and list selections are the state these steps share, so a folder must be selected before the
 * list is refilled.
 */
#include "gui/deviceeditor/devicetypes/frmDeviceTypes.h"

#include "gui/deviceeditor/alternates/AlternativeTypes.h"
#include "gui/deviceeditor/client/DeviceEditorClient.h"
#include "gui/deviceeditor/client/DeviceTypesClient.h"
#include "gui/deviceeditor/devicetypes/DeviceMod.h"
#include "gui/deviceeditor/devicetypes/DeviceTypeListEvents.h"
#include "gui/deviceeditor/devicetypes/resDeviceTypes.h"
#include "gui/deviceeditor/window/frmDeviceEditor.h"
#include "gui/dialogs/utilities/FormMod.h"
#include "gui/engineer/client/EngineerClient.h"
#include "gui/runtime/controls/Panel3D.h"
#include "gui/runtime/controls/StatusBarControl.h"
#include "gui/runtime/controls/grid/FlexGrid.h"
#include "gui/runtime/controls/listview/ListViewControl.h"
#include "gui/runtime/controls/toolbar/ToolBarControl.h"
#include "gui/runtime/controls/tree/TreeControl.h"
#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/services/MessageBoxFlags.h"
#include "gui/runtime/services/Services.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"

#include <QPushButton>

namespace gui
{

namespace
{

constexpr int kWidth = 3960;
constexpr int kHeight = 5670;
constexpr int kLeftButton = 1;
constexpr int kTypeIcon = 4;
const QString kToolbar = QStringLiteral("Toolbar1");
const QString kMenu = QStringLiteral("ID_DeviceTypeForUntrained");

// Builds the toolbar as a holder for the pop-up menu: it stays hidden, and
// ListViewDeviceTypes_MouseUp opens kMenu from it. The tool ids given here are the ones
// TrainingAssisToolBars_ToolClick compares.
ToolBarControl* DeviceTypeMenu(QWidget* parent)
{
    auto* bar = new ToolBarControl("TrainingAssisToolBars", parent);
    bar->AddBand(kToolbar, false);
    bar->AddTool(kMenu, QString(), ToolKind::Menu);
    bar->AddToBand(kToolbar, kMenu);
    bar->AddTool(QStringLiteral("ID_New"), QStringLiteral("New Device"))
        .SetToolTip(QStringLiteral("New Device Type"));
    bar->AddTool(QStringLiteral("ID_Delete"), QStringLiteral("Delete Device"))
        .SetToolTip(QStringLiteral("Delete Device Type"));
    bar->AddTool(QStringLiteral("ID_Search"), QStringLiteral("Auto Choose"));
    bar->AddToMenu(kMenu, QStringLiteral("ID_New"));
    bar->AddToMenu(kMenu, QStringLiteral("ID_Delete"));
    bar->hide();
    return bar;
}

// Gives an empty string when nothing is selected; RefreshDeviceDisplay and cmdSelect_Click stop on
// that.
QString SelectedName(const ListViewControl& list)
{
    const ListItem* selected = list.SelectedItem();
    return selected ? selected->Text() : QString();
}

} // namespace

frmDeviceTypes::frmDeviceTypes()
    : Form("frmDeviceTypes"), ConfigTree(PlaceNamed(new TreeControl("ConfigTree", this),
                                                    "ConfigTree", 45, 375, 3870, 2085)),
      pnlFoldersTitle(
          PlaceNamed(new Panel3D("pnlFoldersTitle", this), "pnlFoldersTitle", 45, 45, 3870, 330)),
      ListViewDeviceTypes(PlaceNamed(new ListViewControl("ListViewDeviceTypes", this),
                                     "ListViewDeviceTypes", 45, 2850, 3870, 1875)),
      pnlTitle_2(PlaceNamed(new Panel3D("pnlTitle_2", this), "pnlTitle_2", 45, 2520, 3870, 330)),
      cmdSelect(PlaceNamed(new QPushButton(QStringLiteral("Add"), this), "cmdSelect", 2550, 4785,
                           1365, 450)),
      mainStatusBar(PlaceNamed(new StatusBarControl("mainStatusBar", this), "mainStatusBar", 0,
                               5310, kWidth, 360)),
      TrainingAssisToolBars(DeviceTypeMenu(this))
{
    setWindowTitle(QStringLiteral("Alternates"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    SizeTwips(*this, kWidth, kHeight);
    // Fixes the size in pixels that SizeTwips has just set, so it must come after that call.
    setFixedSize(size());
    mainStatusBar->AddPanel(QString(), QString(), TwipsToPixels(kWidth));
    ListViewDeviceTypes->SetView(ListViewControl::View::List);
    // The braces fill DeviceTypeListHandlers by position, so their order must stay that of its
    // fields: folder click, type click, mouse button, tool click.
    WireDeviceTypeLists(*this, *ConfigTree, *ListViewDeviceTypes, *TrainingAssisToolBars,
                        {[this] { GetAlgorithmAssociatedWithDeviceType(); },
                         [this](const QString& name) { ListViewDeviceTypes_ItemClick(name); },
                         [this](int button) { ListViewDeviceTypes_MouseUp(button); },
                         [this](const QString& id) { TrainingAssisToolBars_ToolClick(id); }});
    connect(cmdSelect, &QPushButton::clicked, this,
            [this] { Guarded("cmdSelect_Click", [this] { cmdSelect_Click(); }); });
}

void frmDeviceTypes::Form_Load()
{
    TraceScope trace("frmDeviceTypes::Form_Load", Procedure::Sub);
    resDeviceTypes::Resources_frmDeviceTypes(*this, languageOffset);
    // Both start negative to ask for the default images: ShowAlgorithmFolders turns -1 and -1 into
    // 1 and 2.
    int image = -1;
    int selectedImage = -1;
    // The empty prefix makes each node's key the plain key letters. The engine query for a
    // folder's types and the Find calls in this window both rely on that.
    DeviceMod::ShowAlgorithmFolders(ConfigTree->Nodes(), true, QString(), image, selectedImage);
    RefreshDeviceDisplay();
}

void frmDeviceTypes::Form_Unload()
{
    TraceScope trace("frmDeviceTypes::Form_Unload", Procedure::Sub);
    // While the application closes, the editor's button is left as it is.
    if (appClosing)
        return trace.Exit();
    // The editor may have been closed first; its Add button is enabled again only when an instance
    // is still loaded.
    if (frmDeviceEditor* editor = LoadedInstance<frmDeviceEditor>())
        FormMod::EnableAll({editor->cmdAddSecondary});
}

// Puts the procedure and the description on two lines, for example
// "frmDeviceTypes:cmdSelect_Click", a carriage return, then the error's text.
void frmDeviceTypes::ShowProcedureError(const char* procedure, const QString& description)
{
    Dialogs().StandardBox(
        {QStringLiteral("frmDeviceTypes:") + QString::fromLatin1(procedure) + u'\r' + description,
         box::kOkOnly, QString(), QString(), 0});
}

void frmDeviceTypes::GetAlgorithmAssociatedWithDeviceType()
{
    TraceScope trace("frmDeviceTypes::GetAlgorithmAssociatedWithDeviceType", Procedure::Sub);
    try
    {
        ListModel& items = ListViewDeviceTypes->ListItems();
        // Cleared before the tree and the engine are asked, so a failure there leaves an empty
        // list rather than the types of the previous folder.
        items.Clear();
        const QString keyLetters = FoundItem(ConfigTree->SelectedItem()).Key();
        const QStringList names = EngineerClient().DeviceTypesOfAlgorithm(keyLetters);
        // The items get no key; their text is the type name, which SelectedName and the click
        // handler read back.
        for (const QString& name : names)
            items.Add(QString(), name, 0, kTypeIcon);
        // Three types or more: none is preselected.
        if (names.size() > 2)
            ListViewDeviceTypes->SetSelectedItem(nullptr);
    }
    catch (const RuntimeError& error)
    {
        ShowProcedureError("GetAlgorithmAssociatedWithDeviceType", error.Description());
    }
}

// Goes from the selected type back to its folder: the engine gives the key letters of the type's
// algorithm, the node with that key is selected and the list is filled again. Without a selected
// type, nothing changes.
void frmDeviceTypes::RefreshDeviceDisplay()
{
    TraceScope trace("frmDeviceTypes::RefreshDeviceDisplay", Procedure::Sub);
    SkipOnError(
        [this]
        {
            // Read first, because the refill below clears the list and its selection with it.
            const QString name = SelectedName(*ListViewDeviceTypes);
            if (name.isEmpty())
                return;
            const QString keyLetters = DeviceEditorClient().KeyLettersForAlgorithm(name);
            // The node has to be selected before the refill, which takes its key letters from the
            // tree's selection.
            ConfigTree->SetSelectedItem(&FoundItem(ConfigTree->Nodes().Find(keyLetters)));
            GetAlgorithmAssociatedWithDeviceType();
        });
}

// Adds the selected type to the alternates grid of the loaded device editor. Without a selected
// type it ends before the editor is looked up.
void frmDeviceTypes::cmdSelect_Click()
{
    TraceScope trace("frmDeviceTypes::cmdSelect_Click", Procedure::Sub);
    try
    {
        const QString name = SelectedName(*ListViewDeviceTypes);
        if (name.isEmpty())
            return trace.Exit();
        frmDeviceEditor& editor = FoundItem(LoadedInstance<frmDeviceEditor>());
        // The editor's alternatives are saved and its combo box reloaded before the append, and
        // again after it whether or not the name was taken.
        editor.SaveAlternativeTypes();
        editor.LoadComboBoxWithAlternatives();
        // A true result means the grid now has a row to remove, so the Remove button is enabled;
        // false leaves the button alone and shows an information box.
        if (AlternativeTypes::Append(editor.fgdAlternates->Cells(), name, TextOrEmpty(1199)))
            editor.cmdRemoveAlternate->setEnabled(true);
        else
            Dialogs().StandardBox({TextOrEmpty(671), box::kInformation, QString(), QString(), 0});
        editor.SaveAlternativeTypes();
        editor.LoadComboBoxWithAlternatives();
    }
    catch (const RuntimeError& error)
    {
        ShowProcedureError("cmdSelect_Click", error.Description());
    }
}

void frmDeviceTypes::ListViewDeviceTypes_ItemClick(const QString& deviceType)
{
    TraceScope trace("frmDeviceTypes::ListViewDeviceTypes_ItemClick", Procedure::Sub,
                     "Entering with parameters (%)", deviceType);
    try
    {
        // The assistant learns of the type before the engine tries it, so it has the new type even
        // when the trial fails.
        if (TrainingAssistantTypesLink* assistant = SeamOf<TrainingAssistantTypesLink>().Find())
            assistant->SetDevType(deviceType);
        const DeviceTypesClient engine;
        // The trial must come first: PresenceOfLastTrial reports on the trial made last, and its
        // number is appended to the status text.
        engine.TestAssignment(deviceType);
        mainStatusBar->SetText(1,
                               TextOrEmpty(1004) + QString::number(engine.PresenceOfLastTrial()));
    }
    catch (const RuntimeError& error)
    {
        ShowProcedureError("ListViewDeviceTypes_ItemClick", error.Description());
    }
}

void frmDeviceTypes::ListViewDeviceTypes_MouseUp(int button)
{
    // Any button other than the left one opens the menu, but not over a list without types.
    if (button == kLeftButton || ListViewDeviceTypes->ListItems().Count() < 1)
        return;
    TrainingAssisToolBars->PopupMenu(kMenu);
}

// Compares tool ids without regard to case and ignores an id that is neither New nor Delete.
void frmDeviceTypes::TrainingAssisToolBars_ToolClick(const QString& toolId)
{
    TraceScope trace("frmDeviceTypes::TrainingAssisToolBars_ToolClick", Procedure::Sub,
                     "Entering with parameters (%)", toolId);
    if (toolId.compare(QLatin1String("ID_New"), Qt::CaseInsensitive) == 0)
    {
        DeviceMod::NewDeviceType(*ListViewDeviceTypes, *this);
        RefreshfrmNewTrainingAssistant();
    }
    else if (toolId.compare(QLatin1String("ID_Delete"), Qt::CaseInsensitive) == 0)
        PerformDeletion();
}

void frmDeviceTypes::PerformDeletion()
{
    TraceScope trace("frmDeviceTypes::PerformDeletion", Procedure::Sub);
    // The key letters are fetched before the deletion, since afterwards the type is gone from the
    // list and its name can no longer be read from the selection.
    const QString keyLetters =
        DeviceEditorClient().KeyLettersForAlgorithm(SelectedName(*ListViewDeviceTypes));
    DeviceMod::DeleteDeviceType(*ListViewDeviceTypes, *this);
    // Whatever the answer: the folder again, its list, the assistant.
    ConfigTree->SetSelectedItem(&FoundItem(ConfigTree->Nodes().Find(keyLetters)));
    GetAlgorithmAssociatedWithDeviceType();
    RefreshfrmNewTrainingAssistant();
}

// Does nothing when no training assistant is found.
void frmDeviceTypes::RefreshfrmNewTrainingAssistant()
{
    if (TrainingAssistantTypesLink* assistant = SeamOf<TrainingAssistantTypesLink>().Find())
        assistant->RefreshDeviceDisplay();
}

} // namespace gui
