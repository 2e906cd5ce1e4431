// The training assistant's window: its controls, the two updates (training
// and retraining), the identifiers list, the folder tree, the device-type
// list and the status bar. The device-type commands are in
// AssistantCommands.cpp.

#include "gui/training/assistant/frmNewTrainingAssistant.h"

#include "gui/deviceeditor/client/DeviceEditorClient.h"
#include "gui/deviceeditor/devicetypes/DeviceMod.h"
#include "gui/deviceeditor/devicetypes/DeviceTypeGlobals.h"
#include "gui/deviceeditor/devicetypes/DeviceTypeListEvents.h"
#include "gui/engineer/client/EngineerClient.h"
#include "gui/runtime/controls/Panel3D.h"
#include "gui/runtime/controls/StatusBarControl.h"
#include "gui/runtime/controls/listview/ListViewControl.h"
#include "gui/runtime/controls/toolbar/ToolBarControl.h"
#include "gui/runtime/controls/tree/TreeControl.h"
#include "gui/runtime/controls/values/ValueControls.h"
#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/services/MessageBoxFlags.h"
#include "gui/runtime/services/Services.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/ErrorHandlers.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/inspection/BoardProgram.h"
#include "gui/startup/stage/DisplayHelpers.h"
#include "gui/training/assistant/resNewTrainingAssistant.h"
#include "gui/training/client/TrainingClient.h"

#include "Veskor/VeskorTypes.h"

#include <QPushButton>

#include <array>

namespace gui
{

namespace
{

constexpr int kWidth = 3945;
// The status bar at 7725 with its height of 360 ends exactly here, so the two must change
// together.
constexpr int kHeight = 8085;
constexpr int kTypeIcon = 4;

// The item kinds the window lists: the combo entry (its key, caption and
// picture) and the identifiers' icon.
struct ItemKind
{
    // The engine's number for the kind, used for queries and jogs.
    int designator;
    // Stored as the combo entry's data and compared on a click; it is the same in every language,
    // unlike the caption.
    const char* key;
    int captionId;
    int icon;
};
// In the combo's order.
constexpr std::array<ItemKind, 3> kItemKinds = {{
    {kyvShape, "Shape", 586, 1},
    {kyvPartNumber, "PartNumber", 1012, 2},
    {kyvLocation, "Ref Designator", 1021, 3},
}};

// Null for a kind outside the table. Callers then show no combo entry and use icon 0.
const ItemKind* KindOf(int designator)
{
    for (const ItemKind& kind : kItemKinds)
        if (kind.designator == designator)
            return &kind;
    return nullptr;
}

// Every jog of the window: an open editor follows, a closed one stays shut,
// the engineering window shows the component, the assistant is not updated
// by it again.
void Jog(const QString& name, int designator)
{
    General::JogToComponent(name, designator, false, true, false);
}

void DisplaySelectedComponentInfo()
{
    // Does nothing while no engineering window is registered.
    if (EngineerDisplayLink* engineer = SeamOf<EngineerDisplayLink>().Find())
        engineer->DisplaySelectedComponentInfo();
}

// Positions are relative to the parent: a list at 15, 330 inside the panel at 45, 690 appears at
// 60, 1020 in the window.
Panel3D* Holder(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    return PlaceNamed(new Panel3D(name, parent), name, left, top, width, height);
}

} // namespace

// The holders are parents of other controls and must be initialised before them. C++ initialises
// members in the order the class declares them, not in the order written here, so the declarations
// have to keep each holder ahead of its contents.
frmNewTrainingAssistant::frmNewTrainingAssistant()
    : Form("frmNewTrainingAssistant"), SSFrame1(Holder(this, "SSFrame1", 45, 30, 4110, 630)),
      cboUnTrained(
          PlaceNamed(new ComboBox("cboUnTrained", SSFrame1), "cboUnTrained", 105, 150, 2175, 330)),
      cmdRemake(PlaceNamed(new QPushButton(QStringLiteral("Remake"), this), "cmdRemake", 3135, 30,
                           750, 555)),
      SSPanel1(Holder(this, "SSPanel1", 45, 690, 3870, 2190)),
      pnlTitle_0(Holder(SSPanel1, "pnlTitle_0", 15, 15, 3840, 330)),
      theListViewComp(PlaceNamed(new ListViewControl("theListViewComp", SSPanel1),
                                 "theListViewComp", 15, 330, 3840, 1845)),
      pnlfolderholder(Holder(this, "pnlfolderholder", 45, 2910, 3870, 2565)),
      pnlFoldersTitle(Holder(pnlfolderholder, "pnlFoldersTitle", 15, 15, 3835, 330)),
      ConfigTree(PlaceNamed(new TreeControl("ConfigTree", pnlfolderholder), "ConfigTree", 15, 345,
                            3840, 2205)),
      pnlAlgoholder(Holder(this, "pnlAlgoholder", 45, 5520, 3870, 2190)),
      pnlTitle_2(Holder(pnlAlgoholder, "pnlTitle_2", 15, 15, 3835, 330)),
      ListViewDeviceTypes(PlaceNamed(new ListViewControl("ListViewDeviceTypes", pnlAlgoholder),
                                     "ListViewDeviceTypes", 15, 345, 3840, 1830)),
      StatusBar1(
          PlaceNamed(new StatusBarControl("StatusBar1", this), "StatusBar1", 0, 7725, kWidth, 360)),
      TrainingAssisToolBars(new ToolBarControl("TrainingAssisToolBars", this))
{
    setWindowTitle(QStringLiteral("Training Assistant"));
    setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    SizeTwips(*this, kWidth, kHeight);
    setFixedSize(size());
    MoveTwips(*this, 90, 1965);
    cmdRemake->setToolTip(QStringLiteral("Remakes CAD"));
    // SetText counts the panels from 1. The first shows the untrained percentage; the second is
    // shared by the presence value and the text for a cleared selection.
    StatusBar1->AddPanel(QString(), QString(), TwipsToPixels(kWidth) / 2);
    StatusBar1->AddPanel(QString(), QString(), TwipsToPixels(kWidth) / 2);
    theListViewComp->SetView(ListViewControl::View::Report);
    // The report view's single column has to exist before Form_Load sets its width.
    theListViewComp->ListItems().AddColumn(QString());
    ListViewDeviceTypes->SetView(ListViewControl::View::List);
    BuildToolbar();
    WireEvents();
}

void frmNewTrainingAssistant::WireEvents()
{
    // Qt emits activated for a choice by the user and not for setCurrentIndex, so setting the
    // combo from code does not start another update.
    connect(cboUnTrained, &QComboBox::activated, this,
            [this] { Guarded("cboUnTrained_Click", [this] { cboUnTrained_Click(); }); });
    connect(cmdRemake, &QPushButton::clicked, this,
            [this] { Guarded("cmdRemake_Click", [this] { cmdRemake_Click(); }); });
    theListViewComp->OnItemClick(
        [this](ListItem&, int)
        { Guarded("theListViewComp_ItemClick", [this] { theListViewComp_ItemClick(); }); });
    // The callbacks are matched by position: folder chosen, type clicked, mouse released on a
    // type, tool clicked. Reordering them would connect the wrong handlers.
    WireDeviceTypeLists(*this, *ConfigTree, *ListViewDeviceTypes, *TrainingAssisToolBars,
                        {[this] { GetAlgorithmAssociatedWithDeviceType(); },
                         [this](const QString& name) { ListViewDeviceTypes_ItemClick(name); },
                         [this](int button) { ListViewDeviceTypes_MouseUp(button); },
                         [this](const QString& id) { TrainingAssisToolBars_ToolClick(id); }});
}

void frmNewTrainingAssistant::Form_Load()
{
    TraceScope trace("frmNewTrainingAssistant::Form_Load", Procedure::Sub);
    // Other windows reach this one through these three links. Their registrations are held in
    // seams_ for as long as the window is loaded, and Form_Unload drops them together.
    seams_.push_back(SeamOf<TrainingAssistantLink>().Install(*this));
    seams_.push_back(SeamOf<BandingLink>().Install(*this));
    seams_.push_back(SeamOf<TrainingAssistantTypesLink>().Install(*this));
    resNewTrainingAssistant::Resources_frmNewTrainingAssistant(*this, languageOffset);
    // Emptied first, so that another load does not list the kinds twice.
    cboUnTrained->clear();
    for (const ItemKind& kind : kItemKinds)
        cboUnTrained->addItem(TextOrEmpty(kind.captionId), QString::fromLatin1(kind.key));
    // Qt selects the first entry when it is added to an empty combo; the window should open with
    // no kind chosen.
    cboUnTrained->setCurrentIndex(-1);
    // The column is 340 twips narrower than the list. The width is in pixels, so it goes to twips
    // for the subtraction and back: a list of 3840 gives about 3500.
    theListViewComp->SetColumnWidth(1,
                                    TwipsToPixels(PixelsToTwips(theListViewComp->width()) - 340));
    theListViewComp->ListItems().Clear();
    closeRequested = false;
    untrainedMode = 0;
}

bool frmNewTrainingAssistant::Form_QueryUnload(UnloadMode)
{
    // Set for every unload mode and reset by the next Form_Load, so that work still running can
    // see that the window is to close.
    closeRequested = true;
    return false;
}

void frmNewTrainingAssistant::Form_Unload()
{
    TraceScope trace("frmNewTrainingAssistant::Form_Unload", Procedure::Sub);
    // After this the links no longer lead to a window that is going away.
    seams_.clear();
}

void frmNewTrainingAssistant::Refresh()
{
    // Paints at once; update() would wait for the event loop, which a long operation may hold up.
    repaint();
}

void frmNewTrainingAssistant::JogToCurrentLocation(const QString& location)
{
    // Unlike Jog, this passes true as the last argument, so the assistant is updated by the jog as
    // well.
    General::JogToComponent(location, kyvLocation, false, true, true);
}

void frmNewTrainingAssistant::SetFormCaption()
{
    // The caption follows untrainedMode, so the mode must be set before the call. Mode 1 puts text
    // 569 in the brackets, mode 0 text 568.
    setWindowTitle(TextOrEmpty(585) + QStringLiteral("  (") +
                   TextOrEmpty(untrainedMode != 0 ? 569 : 568) + u')');
}

// Emptying the tree is more than cosmetic: GetPrimaryAlgorithms refuses to fill a tree that still
// has folders.
void frmNewTrainingAssistant::ClearLists()
{
    theListViewComp->ListItems().Clear();
    ConfigTree->Nodes().Clear();
    ListViewDeviceTypes->ListItems().Clear();
}

void frmNewTrainingAssistant::SelectComboEntry(int itemType)
{
    const ItemKind* kind = KindOf(itemType);
    const int index = kind ? cboUnTrained->findData(QString::fromLatin1(kind->key)) : -1;
    // Showing the current kind must not look like a choice by the user, so the combo's signals are
    // held back until the end of the method.
    QSignalBlocker quiet(cboUnTrained);
    cboUnTrained->setCurrentIndex(index);
}

// Fills the window for training. The component list has to be filled before an item in it can be
// highlighted, and the jog comes before the likely algorithm is sought, because that search asks
// for the current location.
void frmNewTrainingAssistant::UpdateTrainingAssistant(int itemType, const QString& selectedItem,
                                                      const QString& target, bool jogToComponent)
{
    TraceScope trace("frmNewTrainingAssistant::UpdateTrainingAssistant", Procedure::Sub,
                     "Entering with parameters (%, %, %, %)", itemType, selectedItem, target,
                     jogToComponent);
    try
    {
        untrainedMode = 1;
        SetFormCaption();
        ClearLists();
        SelectComboEntry(itemType);
        GetAvailableItemTypes(itemType);
        if (jogToComponent)
        {
            // A target is a location and wins over the item. For a part number with a known target
            // the jog thus goes to that one place instead of to the part number in general.
            if (!target.isEmpty())
                Jog(target, kyvLocation);
            else
                Jog(selectedItem, itemType);
        }
        // A copy, because HighLightSelectedItemType writes the current part number into its
        // argument when that is empty.
        QString selected = selectedItem;
        HighLightSelectedItemType(selected);
        HighlightMostLikelyPrimaryAlgorithm();
    }
    catch (const RuntimeError& error)
    {
        General::KyvErrorHandler(error, QStringLiteral("frmNewTrainingAssistant"),
                                 QStringLiteral("UpdateTrainingAssistant"));
    }
}

// Shows how one component was trained. A location is traced back to the item that gave it its
// type: if location R5 was assigned through a part number, the list and combo show that part
// number, while the jog still goes to R5. Other kinds are shown as they are. A RuntimeError is not
// caught here, in contrast to UpdateTrainingAssistant, and goes to the caller.
void frmNewTrainingAssistant::UpdateReTrain(const QString& location, int itemType,
                                            bool jogToComponent)
{
    TraceScope trace("frmNewTrainingAssistant::UpdateReTrain", Procedure::Sub,
                     "Entering with parameters (%, %, %)", location, itemType, jogToComponent);
    untrainedMode = 0;
    SetFormCaption();
    ClearLists();
    // Three copies of the same name part ways below: component stays what was asked for,
    // assignment becomes the item shown, and jogLocation is set only for a location.
    QString component = location;
    QString assignment = location;
    int relation = itemType;
    QString jogLocation;
    QString deviceType;
    if (itemType == kyvLocation)
    {
        const TrainingClient::Assignment how = TrainingClient().HowWasLocationAssigned(location);
        assignment = how.name;
        relation = how.relation;
        deviceType = General::GetTypeAssociatedWithComponent(false, component);
        jogLocation = component;
    }
    else
        deviceType = General::GetTypeAssociatedWithComponent(true, component);
    const ItemKind* kind = KindOf(relation);
    // A relation outside the table leaves the previous trainingItemType in place; later clicks in
    // the list jog with that value.
    if (kind)
        trainingItemType = kind->designator;
    SelectComboEntry(relation);
    // ClearLists has emptied the list, so this is its only entry.
    theListViewComp->ListItems().Add(QString(), assignment, 0, kind ? kind->icon : 0);
    if (jogToComponent)
    {
        if (!jogLocation.isEmpty())
            Jog(jogLocation, kyvLocation);
        else
            Jog(assignment, relation);
    }
    // From here each step needs the one before: this call puts the folders into the tree, the key
    // letters select one of them, the selected folder fills the type list, and only then can the
    // type be found and marked.
    HighLightSelectedItemType(assignment);
    const QString keyLetters = DeviceEditorClient().KeyLettersForAlgorithm(deviceType);
    HighLightAlgorithmFolder(keyLetters);
    GetAlgorithmAssociatedWithDeviceType();
    HighLightAlgorithm(deviceType);
}

// Lists the untrained items of one kind. An unknown kind makes no query and leaves the list empty.
void frmNewTrainingAssistant::GetAvailableItemTypes(int itemType)
{
    // Remembered so that a click on a listed name jogs with the right kind.
    trainingItemType = itemType;
    const EngineerClient engine;
    QStringList names;
    if (itemType == kyvLocation)
        names = engine.Locations(kyvUnTrained);
    else if (itemType == kyvPartNumber)
        names = engine.PartNumbers(kyvUnTrained);
    else if (itemType == kyvShape)
        names = engine.Shapes(kyvUnTrained);
    const ItemKind* kind = KindOf(itemType);
    for (const QString& name : names)
        theListViewComp->ListItems().Add(QString(), name, 0, kind ? kind->icon : 0);
}

// May change its argument: an empty name is replaced by the current part number, and the caller
// sees the result. If that is empty too, the selection is removed and the folders are not shown.
void frmNewTrainingAssistant::HighLightSelectedItemType(QString& selectedItem)
{
    if (selectedItem.isEmpty())
        selectedItem = General::GetCurrentPartNumber();
    if (selectedItem.isEmpty())
    {
        theListViewComp->SetSelectedItem(nullptr);
        return;
    }
    // A name that is not in the list moves no selection, but the folders and the component display
    // below are still brought up to date.
    if (ListItem* item = theListViewComp->ListItems().FindItem(selectedItem))
    {
        theListViewComp->setFocus();
        theListViewComp->SetSelectedItem(item);
        theListViewComp->EnsureVisible(*item);
    }
    // Passed by reference to ShowAlgorithmFolders; the values it may leave there are not used.
    int image = -1;
    int selectedImage = -1;
    DeviceMod::ShowAlgorithmFolders(ConfigTree->Nodes(), true, QString(), image, selectedImage);
    DisplaySelectedComponentInfo();
}

void frmNewTrainingAssistant::GetPrimaryAlgorithms()
{
    // A filled tree is kept as it is, and without listed components there is nothing to choose an
    // algorithm for.
    if (ConfigTree->Nodes().Count() > 0 || theListViewComp->ListItems().Count() < 1)
        return;
    // Filled on demand: every folder, "_" among them.
    for (const EngineerClient::Algorithm& folder : EngineerClient().PrimaryAlgorithms())
        ConfigTree->Nodes().Add(nullptr, folder.keyLetters, folder.name, 1, 2);
}

void frmNewTrainingAssistant::SelectFolder(const QString& keyLetters)
{
    // The key letters serve as node keys in the tree. Both callers run this inside SkipOnError, so
    // an error over a folder that is not there ends just their step.
    ConfigTree->SetSelectedItem(&FoundItem(ConfigTree->Nodes().Find(keyLetters)));
}

void frmNewTrainingAssistant::HighLightAlgorithmFolder(const QString& keyLetters)
{
    SkipOnError(
        [this, &keyLetters]
        {
            if (!keyLetters.isEmpty())
                SelectFolder(keyLetters);
            // Reached only if the selection worked, so after an error the old letters stay. Empty
            // letters are stored too, but leave the tree's selection alone.
            folderKeyLetters = keyLetters;
        });
}

void frmNewTrainingAssistant::HighlightMostLikelyPrimaryAlgorithm()
{
    SkipOnError(
        [this]
        {
            const QString keyLetters =
                TrainingClient().MostLikelyPrimaryAlgorithm(General::GetCurrentLocation());
            // No suggestion from the engine: folder, type list and focus stay as they are.
            if (keyLetters.isEmpty())
                return;
            // The folder must be selected first, since the next call reads the tree's selection
            // and not these letters.
            HighLightAlgorithmFolder(keyLetters);
            GetAlgorithmAssociatedWithDeviceType();
            ListViewDeviceTypes->setFocus();
        });
}

void frmNewTrainingAssistant::ClearAlgorithmSelection()
{
    try
    {
        // The remembered type goes along with the list, so no command can act on a type that is no
        // longer shown.
        sDevType.clear();
        ListViewDeviceTypes->ListItems().Clear();
        StatusBar1->SetText(2, TextOrEmpty(1023));
        ConfigTree->SetSelectedItem(nullptr);
    }
    catch (const RuntimeError& error)
    {
        Dialogs().StandardBox({error.Description(), box::kOkOnly, QString(), QString(), 0});
    }
}

// Lists the device types of the folder selected in the tree and records that folder's letters. It
// takes no argument, so whoever calls it has to select the folder beforehand.
void frmNewTrainingAssistant::GetAlgorithmAssociatedWithDeviceType()
{
    SkipOnError(
        [this]
        {
            ListModel& items = ListViewDeviceTypes->ListItems();
            // Emptied before the folder is read: if none is selected, the step ends with an empty
            // list and no remembered type instead of the previous folder's.
            items.Clear();
            sDevType.clear();
            const QString keyLetters = FoundItem(ConfigTree->SelectedItem()).Key();
            selectedAlgorithmFolder = keyLetters;
            folderKeyLetters = keyLetters;
            const QStringList names = EngineerClient().DeviceTypesOfAlgorithm(keyLetters);
            // List items count from 1, so At(1) below is the first name. With two names nothing is
            // marked; with three the first one is.
            for (const QString& name : names)
                items.Add(QString(), name, 0, kTypeIcon);
            // Three types or more: the first is marked, not tried.
            if (names.size() > 2)
                ListViewDeviceTypes->SetSelectedItem(items.At(1));
        });
}

void frmNewTrainingAssistant::HighLightAlgorithm(const QString& deviceType)
{
    // A type that is not in the list leaves selection and focus unchanged; the list must already
    // hold the right folder's types.
    if (ListItem* item = ListViewDeviceTypes->ListItems().FindItem(deviceType))
    {
        ListViewDeviceTypes->setFocus();
        ListViewDeviceTypes->SetSelectedItem(item);
        ListViewDeviceTypes->EnsureVisible(*item);
    }
}

void frmNewTrainingAssistant::RefreshDeviceDisplay()
{
    SkipOnError(
        [this]
        {
            // The pointer belongs to the list that GetAlgorithmAssociatedWithDeviceType empties,
            // so its text is read before that call and it is not used afterwards.
            const ListItem* selected = ListViewDeviceTypes->SelectedItem();
            if (!selected || selected->Text().isEmpty())
                return;
            // The type may now belong to another folder, so the engine is asked again and not the
            // remembered letters.
            SelectFolder(DeviceEditorClient().KeyLettersForAlgorithm(selected->Text()));
            GetAlgorithmAssociatedWithDeviceType();
        });
}

void frmNewTrainingAssistant::UpdatePercentageUnTrained()
{
    StatusBar1->SetText(1, TextOrEmpty(1022) +
                               QString::number(TrainingClient().PercentageUntrained()));
}

void frmNewTrainingAssistant::ShowPresence(int presence)
{
    // Overwrites whatever the second panel showed, including the text ClearAlgorithmSelection puts
    // there.
    StatusBar1->SetText(2, TextOrEmpty(1004) + QString::number(presence));
}

void frmNewTrainingAssistant::cboUnTrained_Click()
{
    TraceScope trace("frmNewTrainingAssistant::cboUnTrained_Click", Procedure::Sub);
    // Negative when the combo has no choice; then only the clearing below takes place.
    const int index = cboUnTrained->currentIndex();
    if (index >= 0)
    {
        // By the entry's key, so that every language chooses alike.
        const QString key = cboUnTrained->itemData(index).toString();
        // The keys are distinct, so at most one update runs. It gets neither item nor target,
        // which makes the highlighting fall back on the current part number.
        for (const ItemKind& kind : kItemKinds)
            if (key == QLatin1String(kind.key))
                UpdateTrainingAssistant(kind.designator, QString(), QString(), true);
    }
    // Comes after the update and drops the folder and types it may have marked: choosing a kind
    // ends with no algorithm selected.
    ClearAlgorithmSelection();
    ListViewDeviceTypes->ListItems().Clear();
    General::ClearDisplay();
}

void frmNewTrainingAssistant::cmdRemake_Click()
{
    TraceScope trace("frmNewTrainingAssistant::cmdRemake_Click", Procedure::Sub);
    General::Remake();
    // Asked for after the remake, so that the panel shows the figure for its result.
    UpdatePercentageUnTrained();
}

void frmNewTrainingAssistant::theListViewComp_ItemClick()
{
    TraceScope trace("frmNewTrainingAssistant::theListViewComp_ItemClick", Procedure::Sub);
    // While this flag is set, a click neither jogs nor changes the algorithm lists.
    if (autoChooseRunning_)
        return trace.Exit();
    SkipOnError(
        [this]
        {
            const ListItem& selected = FoundItem(theListViewComp->SelectedItem());
            // The list holds only names; the kind comes from the last update that set
            // trainingItemType.
            Jog(selected.Text(), trainingItemType);
        });
    // Only training looks for a new algorithm; in retraining the folder and type already shown are
    // left alone.
    if (untrainedMode == 1)
    {
        // The folders must be there before one can be highlighted, and the old selection must go
        // before the new one is made, or the clearing would undo it. As separate steps, a failure
        // in one does not keep the next from running.
        SkipOnError([this] { GetPrimaryAlgorithms(); });
        SkipOnError([this] { ClearAlgorithmSelection(); });
        SkipOnError([this] { HighlightMostLikelyPrimaryAlgorithm(); });
    }
    // Runs in both modes and even after a failed jog, so the engineering window is asked to
    // refresh on every handled click.
    SkipOnError([] { DisplaySelectedComponentInfo(); });
}

} // namespace gui
