// The device editor's frame: its controls and layout, the load and the
// initialisation for the current type, the keyboard, closing, the buttons
// panel and the recently visited types.

#include "gui/deviceeditor/window/frmDeviceEditor.h"

#include "gui/deviceeditor/client/DeviceEditorClient.h"
#include "gui/deviceeditor/window/DeviceEditorPlacement.h"
#include "gui/deviceeditor/window/resDeviceEditor.h"
#include "gui/dialogs/messagebox/MessageBox.h"
#include "gui/runtime/controls/InputCodes.h"
#include "gui/runtime/controls/buttonstrip/ButtonStrip.h"
#include "gui/runtime/controls/grid/FlexGrid.h"
#include "gui/runtime/controls/propertylist/PropertyList.h"
#include "gui/runtime/controls/toolbar/ToolBarControl.h"
#include "gui/runtime/controls/values/ValueControls.h"
#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/Conversions.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceLog.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/client/StartupClient.h"
#include "gui/startup/inspection/BoardProgram.h"
#include "gui/startup/stage/DisplayHelpers.h"
#include "gui/startup/stage/KeyHandling.h"

#include "Veskor/VeskorTypes.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <initializer_list>
#include <utility>

namespace gui
{

namespace
{

// Builds the editor's controls once in the constructor, wires their events to guarded handlers,
// and then serves one device type after another through the same window. Form_Load resets the
// window's state and installs the link by which other code finds it; InitialiseForm then fills the
// window for currentDeviceType and shows it if it is hidden. fPropertyListReady ties these
// together: it is false while the list is being filled and tells InitialiseForm whether a type was
// already showing. Closing first corrects and saves the pending edit in Form_QueryUnload, then
// Form_Unload resets the shared state and gives up the link.
constexpr int kClientWidth = 6495; // twips, as designed
// Form_Resize never moves the panel but reads its top edge as the height of the tab control, so
// this value also decides how tall the tabs are.
constexpr int kButtonsTop = 9960;  // the buttons panel's place
constexpr int kSavedImageView = 8; // displayViewMode of a saved component image
// Compared for equality, not as a bit test, so Ctrl together with another modifier does not count
// as Ctrl.
constexpr int kCtrl = 2;
constexpr int kKeyI = 73;

// Twips of four pixels: the layout's gap.
int Gap()
{
    // At 15 twips a pixel this gives 60 twips.
    return PixelsToTwips(4);
}

// Null while no engineering window link is installed. Form_Unload tests for that before giving the
// window the focus; the ShowModeless calls pass the result on as it is.
Form* EngineerOwner()
{
    EngineerWindowLink* engineer = SeamOf<EngineerWindowLink>().Find();
    return engineer ? &engineer->Window() : nullptr;
}

} // namespace

// Only sstMain and suiButtonsPanel get this window as parent here. The other controls start
// without an owner and are given one in BuildMainTab and BuildAlternatesTab, after which Qt
// deletes them with the window; a control added to this list needs a setParent there too.
frmDeviceEditor::frmDeviceEditor()
    : Form("frmDeviceEditor"), sstMain(new QTabWidget(this)), cmdMRU(new QToolButton()),
      tlbMRU(new ToolBarControl("tlbMRU")), lblAddress(new QLabel(QStringLiteral("Algorithm"))),
      cboDeviceType(new ComboBox("cboDeviceType")),
      suiPropertyList(new PropertyList("suiPropertyList")),
      suiButtonsPanel(new ButtonStrip("suiButtonsPanel", this)),
      pnlAlternatesCaption(new QWidget()), pnlAlternates(new QWidget()),
      pnlAlternatesList(new QWidget()), fgdAlternates(new FlexGrid("fgdAlternates")),
      cmdAddSecondary(new QPushButton(QStringLiteral("Add"))),
      cmdRemoveAlternate(new QPushButton(QStringLiteral("Remove"))), pnlAndedCaption(new QWidget()),
      pnlAnded(new QWidget()), cmdAddAndedRefDes(new QPushButton(QStringLiteral("Add RefDes"))),
      cmdAddAndedDevType(new QPushButton(QStringLiteral("Add Device Type")))
{
    // A sizable tool window without minimise and maximise buttons.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Device Type Editor"));
    SizeTwips(*this, kClientWidth, kDeviceEditorHeight);
    sstMain->setObjectName(QStringLiteral("sstMain"));
    auto* mainTab = new QWidget();
    auto* alternatesTab = new QWidget();
    sstMain->addTab(mainTab, QStringLiteral("Main "));
    sstMain->addTab(alternatesTab, QStringLiteral("Alternates "));
    BuildMainTab(*mainTab);
    BuildAlternatesTab(*alternatesTab);
    // The panel spans 120 to 6435 of the 6495 twips of client width.
    PlaceTwips(*suiButtonsPanel, 120, kButtonsTop, 6315, 795);
    BuildDeviceEditorButtons(*suiButtonsPanel);
    // A disabled item's click still corrects the value last edited.
    const auto clicked = [this](const StripItem& item)
    {
        Guarded("suiButtonsPanel_Click",
                [this, &item]
                {
                    TraceScope trace("frmDeviceEditor::suiButtonsPanel_Click", Procedure::Sub,
                                     "Entering with parameters (%)", item.key);
                    RunDeviceEditorButton(item, *this);
                });
    };
    suiButtonsPanel->OnItemClick(clicked);
    suiButtonsPanel->OnDisabledItemClick(clicked);
    WireParameterList();
    // Key preview: the window sees every key before its controls.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

frmDeviceEditor::~frmDeviceEditor() = default;

// Gives the main tab's controls their parent and handlers. Apart from the recent types button's
// size, their geometry is left to Form_Resize, which needs the real label and combo sizes.
void frmDeviceEditor::BuildMainTab(QWidget& tab)
{
    for (QWidget* control : std::initializer_list<QWidget*>{cmdMRU, lblAddress, cboDeviceType,
                                                            suiPropertyList, tlbMRU})
        control->setParent(&tab);
    cmdMRU->setObjectName(QStringLiteral("cmdMRU"));
    lblAddress->setObjectName(QStringLiteral("lblAddress"));
    SizeTwips(*cmdMRU, 315, 315);
    // The toolbar is never seen as a bar: it only carries the menu that cmdMRU_Click pops up.
    tlbMRU->hide();
    // The same key opens the menu in cmdMRU_Click and is filtered out in tlbMRU_ToolClick, so the
    // three uses must stay in step.
    tlbMRU->AddTool(QString::fromLatin1(kRecentTypesMenu), QString(), ToolKind::Menu);
    tlbMRU->OnToolClick(
        [this](const Tool& tool)
        {
            // The handler works on its own copy of the id, not on the tool, because the jog it
            // starts may lead to the recent types being changed.
            const QString id = tool.Id();
            Guarded("tlbMRU_ToolClick", [this, &id] { tlbMRU_ToolClick(id); });
        });
    connect(cmdMRU, &QToolButton::clicked, this,
            [this] { Guarded("cmdMRU_Click", [this] { cmdMRU_Click(); }); });
    // Click: the engineer picked an entry (a selection made by code is not
    // a click).
    connect(cboDeviceType, &QComboBox::activated, this,
            [this] { Guarded("cboDeviceType_Click", [this] { cboDeviceType_Click(); }); });
}

// Positions are relative to each control's parent, so the parents decide what the numbers below
// mean: the Add and Remove buttons at 3120 lie under the 3000 twips of the list inside
// pnlAlternates, and end at 3495 of its 3600.
void frmDeviceEditor::BuildAlternatesTab(QWidget& tab)
{
    const std::pair<QWidget*, const char*> named[] = {
        {pnlAlternatesCaption, "pnlAlternatesCaption"},
        {pnlAlternates, "pnlAlternates"},
        {pnlAndedCaption, "pnlAndedCaption"},
        {pnlAnded, "pnlAnded"}};
    for (const auto& [panel, name] : named)
    {
        panel->setObjectName(QString::fromLatin1(name));
        panel->setParent(&tab);
    }
    pnlAlternatesList->setObjectName(QStringLiteral("pnlAlternatesList"));
    pnlAlternatesList->setParent(pnlAlternates);
    fgdAlternates->setParent(pnlAlternatesList);
    const std::pair<QPushButton*, const char*> buttons[] = {
        {cmdAddSecondary, "cmdAddSecondary"},
        {cmdRemoveAlternate, "cmdRemoveAlternate"},
        {cmdAddAndedRefDes, "cmdAddAndedRefDes"},
        {cmdAddAndedDevType, "cmdAddAndedDevType"}};
    for (const auto& [button, name] : buttons)
        button->setObjectName(QString::fromLatin1(name));
    cmdAddSecondary->setParent(pnlAlternates);
    cmdRemoveAlternate->setParent(pnlAlternates);
    cmdAddAndedRefDes->setParent(pnlAnded);
    cmdAddAndedDevType->setParent(pnlAnded);
    PlaceTwips(*pnlAlternatesCaption, 120, 120, 6000, 300);
    PlaceTwips(*pnlAlternates, 120, 420, 6000, 3600);
    PlaceTwips(*pnlAlternatesList, 0, 0, 6000, 3000);
    PlaceTwips(*fgdAlternates, 0, 0, 6000, 3000);
    PlaceTwips(*cmdAddSecondary, 0, 3120, 1200, 375);
    PlaceTwips(*cmdRemoveAlternate, 1320, 3120, 1200, 375);
    PlaceTwips(*pnlAndedCaption, 120, 4200, 6000, 300);
    PlaceTwips(*pnlAnded, 120, 4500, 6000, 600);
    PlaceTwips(*cmdAddAndedRefDes, 0, 120, 1800, 375);
    PlaceTwips(*cmdAddAndedDevType, 1920, 120, 1800, 375);
    // Comes last because it builds the handlers' names from the buttons' object names; wired
    // earlier, each error would be reported merely as "_Click".
    WireAlternatesTab();
}

// Puts the window into its starting state before a type is shown. A RuntimeError ends the
// remaining steps and is shown in a box instead of being passed to the caller.
void frmDeviceEditor::Form_Load()
{
    TraceScope trace("frmDeviceEditor::Form_Load", Procedure::Sub);
    // Outside the try block, so the editor can be found through the link even when a later step of
    // the load fails. Form_Unload takes it out again.
    seam_ = SeamOf<DeviceEditorLink>().Install(*this);
    try
    {
        // Page 1 is the alternates tab. Its grid is still set up here and filled by InitialiseForm
        // although the page is hidden.
        sstMain->setTabVisible(1, false);
        sstMain->setCurrentIndex(0);
        sstMain->widget(0)->setEnabled(true);
        editingGlobalType = false;
        resDeviceEditor::Resources_frmDeviceEditor(*this, languageOffset);
        DeviceTypeChangedFlag = false;
        fReshowLater = false;
        fInspectAllRunning = false;
        // Form_Unload switches developer mode off again under the same test.
        if (displayViewMode == kSavedImageView)
            DeviceEditorClient().SetDeveloperMode(true);
        FlexGridModel& grid = fgdAlternates->Cells();
        grid.SetCols(5);
        // The single row is the heading, which is why the grid's handlers take a count of one row
        // to mean that there are no alternatives.
        grid.SetRows(1);
        grid.SetFormatString(QStringLiteral("^Dev Type|^Miss|^Off|^Pol|^Skew"));
        const int gridWidth = PixelsToTwips(fgdAlternates->width());
        // The width is cut into six shares, two for the type and one for each of the four other
        // columns: 6000 twips give 2000 and four times 1000.
        grid.SetColWidth(0, CLng(gridWidth / 6.0 * 2));
        for (int col = 1; col < 5; ++col)
            grid.SetColWidth(col, CLng(gridWidth / 6.0));
        MRUList.Attach(*tlbMRU);
        placementAtShow_ =
            StoredDeviceEditorPlacement(DeviceEditorWholePlacement(*this).size(), ScreenTwips());
        PlaceDeviceEditor(*this, *placementAtShow_);
        fResetImageCoordinates = false;
        fJustSaved = false;
        fLimitChanged = false;
        fLogHeaderDue = true;
    }
    catch (const RuntimeError& error)
    {
        QString key;
        MessageBox::Create()->MsgBoxEx(QStringLiteral("frmDeviceEditor:Form_Load\r\n") +
                                           error.Description(),
                                       8, QString(), QString(), 0, key, 0, nullptr, QString());
    }
}

// The order matters: the value being edited is made valid, then brought into range, and only then
// saved. Each step has its own error guard, so a failure in one does not keep the others from
// running, and the result is false in either case.
bool frmDeviceEditor::Form_QueryUnload(UnloadMode)
{
    TraceScope trace("frmDeviceEditor::Form_QueryUnload", Procedure::Sub);
    SkipOnError([this] { MakePreviousParameterValueValid(); });
    SkipOnError([this] { RangeCheckPreviousParameter(); });
    SkipOnError([this] { SaveOption(); });
    SkipOnError([this] { SaveDeviceEditorPlacement(DeviceEditorWholePlacement(*this)); });
    return false;
}

void frmDeviceEditor::Form_Unload()
{
    TraceScope trace("frmDeviceEditor::Form_Unload", Procedure::Sub);
    SkipOnError([] { StartupClient().Zoom(kyvTimesOne); });
    SkipOnError([this] { MRUList.Persist(); });
    // Makes the next InitialiseForm load the type combo afresh instead of only selecting an entry
    // in it.
    fPropertyListReady = false;
    if (displayViewMode == kSavedImageView)
        SkipOnError([] { DeviceEditorClient().SetDeveloperMode(false); });
    // Drops the recorded changes but leaves one blank record, not an empty list.
    ChangeRecords.assign(1, ChangeRecord{});
    if (Form* engineer = EngineerOwner())
        engineer->setFocus();
    // Last, so that the steps above still run with the link installed.
    seam_.Uninstall();
}

// Lays out the window in twips: the tabs down to the buttons panel, then the row with button,
// label and combo, then the parameter list in the rest. An error ends the pass and leaves the
// remaining controls where they were.
void frmDeviceEditor::Form_Resize()
{
    SkipOnError(
        [this]
        {
            // There is no window handle until the native window exists, so resizes before that
            // leave the stored placement waiting.
            if (placementAtShow_ && windowHandle())
            {
                // Emptied before the placement is applied, because placing resizes the window and
                // can bring control back here; a second pass then finds nothing to apply.
                const QRect placement = *std::exchange(placementAtShow_, std::nullopt);
                PlaceDeviceEditor(*this, placement);
            }
            // The whole window, its frame included, keeps its rules.
            const QRect whole = DeviceEditorWholePlacement(*this);
            // The width has only a lower limit, but the height must match exactly, so dragging the
            // window taller or shorter is undone.
            if (whole.width() < kDeviceEditorMinWidth || whole.height() != kDeviceEditorHeight)
            {
                // The limits hold for the window with its frame while SizeTwips sets the area
                // inside it. The difference of the two sizes is the frame: 6615 outside and 6495
                // inside mean 120 twips of frame width.
                const QSize area = DeviceEditorAreaFor(
                    whole.width(),
                    whole.size() - QSize(PixelsToTwips(width()), PixelsToTwips(height())));
                SizeTwips(*this, area.width(), area.height());
            }
            const int g = Gap();
            const int inner = PixelsToTwips(width());
            PlaceTwips(*sstMain, 0, 0, inner, PixelsToTwips(suiButtonsPanel->y()));
            const int tabHeight = PixelsToTwips(sstMain->tabBar()->height());
            const int y = tabHeight + 3 * g;
            MoveTwips(*cmdMRU, 2 * g, y);
            // Must precede the measuring below, since the combo starts where the label's text
            // ends.
            lblAddress->adjustSize();
            // With a gap of 60 and the button's 315 twips this is 120 + 315 + 180 = 615.
            const int labelX = 2 * g + PixelsToTwips(cmdMRU->width()) + 3 * g;
            MoveTwips(*lblAddress, labelX, y);
            const int comboX = labelX + PixelsToTwips(lblAddress->width()) + 2 * g;
            const int comboHeight = PixelsToTwips(cboDeviceType->sizeHint().height());
            PlaceTwips(*cboDeviceType, comboX, y, inner - comboX - 2 * g, comboHeight);
            // Second move, now that the combo's height is known: it centres the label on the
            // combo. A combo of 360 and a label of 195 put it 82 twips lower.
            MoveTwips(*lblAddress, labelX,
                      y + (comboHeight - PixelsToTwips(lblAddress->height())) / 2);
            const int listY = y + comboHeight + 2 * g;
            PlaceTwips(*suiPropertyList, 2 * g, listY, inner - 4 * g,
                       PixelsToTwips(sstMain->height()) - listY - 3 * g);
        });
}

// Receives the key presses of the controls that existed when the constructor ended; a control
// created later needs the filter installed on it. Form_KeyDown changes the key code through its
// reference, and a code of zero means the key is used up: returning true then keeps it from the
// control. Other events and keys take their normal way.
bool frmDeviceEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress)
    {
        VbKey key = KeyOf(*static_cast<QKeyEvent*>(event));
        Guarded("Form_KeyDown", [this, &key] { Form_KeyDown(key.keyCode, key.shift); });
        if (key.keyCode == 0)
            return true;
    }
    return Form::eventFilter(watched, event);
}

void frmDeviceEditor::Form_KeyDown(int& keyCode, int& shift)
{
    // Keys without a modifier are the focused control's.
    if (shift == 0)
        return;
    TraceScope trace("frmDeviceEditor::Form_KeyDown", Procedure::Sub,
                     "Entering with parameters (%, %)", keyCode, shift);
    if (keyCode == kKeyI && shift == kCtrl)
    {
        Inspect();
        // Tells eventFilter to swallow the key.
        keyCode = 0;
        return;
    }
    General::ProcessKeyDown(keyCode, shift);
}

// Shows currentDeviceType in the window, both on first opening and when the type changes while it
// is open. The steps are guarded one by one, so a failing one leaves its part of the window as it
// was and the rest still runs. fPropertyListReady stays false until the rows are filled and one is
// current.
void frmDeviceEditor::InitialiseForm()
{
    TraceScope trace("frmDeviceEditor::InitialiseForm", Procedure::Sub);
    // Read before the flag is cleared on the next line, as it is the only sign that the combo has
    // been loaded already.
    const bool showingAType = fPropertyListReady;
    fPropertyListReady = false;
    SkipOnError([this, showingAType]
                { showingAType ? SelectCurrentTypeEntry() : LoadComboBoxWithAlternatives(); });
    SkipOnError([this]
                { setWindowTitle(currentDeviceType + QStringLiteral(" - ") + TextOrEmpty(329)); });
    SkipOnError([] { StartupClient().Zoom(kyvTimesOne); });
    SkipOnError(
        [this]
        {
            suiButtonsPanel->setEnabled(true);
            UpdateCommandButtons();
        });
    SkipOnError([this] { FillPropertiesForAlgorithm(currentDeviceType); });
    SkipOnError([this] { GetAlternativeTypes(); });
    // Lets a caller change the type without the engineering window redrawing its current data.
    if (!skipCurrentDataRefresh)
        SkipOnError(
            []
            {
                if (EngineerDisplayLink* engineer = SeamOf<EngineerDisplayLink>().Find())
                    engineer->DisplayCurrentData(true, QString());
            });
    // The location is stored with the type because tlbMRU_ToolClick needs it to jump back to the
    // component.
    SkipOnError([this] { MRUList.Visit(currentDeviceType, General::GetCurrentLocation()); });
    SkipOnError(
        [this]
        {
            // A window already on screen is not shown again; Reshow does that on request.
            if (!isVisible())
                ShowModeless(EngineerOwner());
            suiPropertyList->setFocus();
            suiPropertyList->SetCurrent(suiPropertyList->Rows().At(2));
        });
    fPropertyListReady = true;
    // The corrective pass works on the previous parameter, so the row selected at the start has to
    // count as one. Without a current row the old position stays.
    if (const PropertyRow* current = suiPropertyList->Current())
        PreviousParameterItem = current->Position();
    SkipOnError(
        [this]
        {
            // Both names are fetched before the panel is touched; if either call fails, the
            // inspect buttons keep their state.
            const QString loaded = StartupClient().BoardTemplate();
            const QString inspected = DeviceEditorClient().LastBoardInspectedName();
            UpdateDeviceEditorInspectButtons(*suiButtonsPanel, displayViewMode == kSavedImageView,
                                             loaded, inspected);
        });
    // An exact, case-sensitive match with this one type name, worked out anew for each type so
    // that the flag does not carry over to the next.
    fNoStencilGlobal = currentDeviceType == QLatin1String("pa_9999x9999f999x999");
    // Two guards for the two queries: both write into Bounds, and the second, which depends on the
    // type, still runs when the first fails.
    SkipOnError([this] { DeviceEditorClient().MinMaxSearchAreas(Bounds); });
    SkipOnError([this]
                { DeviceEditorClient().MinMaxBridgeBoxAdjustments(currentDeviceType, Bounds); });
}

// editingGlobalType has to be settled before the buttons are updated from it. Outside programming
// mode 0 it is used as last set, without being worked out again.
void frmDeviceEditor::UpdateCommandButtons()
{
    if (programmingMode == 0)
        UpdateEditingGlobalType();
    UpdateDeviceEditorButtons(*suiButtonsPanel, editingGlobalType);
}

void frmDeviceEditor::SetEditingGlobalType(bool editing)
{
    editingGlobalType = editing;
}

// Brings the window back with the contents it has; the type is not read again.
void frmDeviceEditor::Reshow()
{
    TraceScope trace("frmDeviceEditor::Reshow", Procedure::Sub);
    ShowModeless(EngineerOwner());
}

// Corrects the parameter last edited before a command can use it, validity first and range second.
// It also clears fJustSaved, which Save sets again.
void frmDeviceEditor::BeforeAnyClick()
{
    MakePreviousParameterValueValid();
    RangeCheckPreviousParameter();
    fJustSaved = false;
}

void frmDeviceEditor::Remake()
{
    General::ZoomDisplay(kyvTimesOne);
    General::Remake();
    // Reached only when the remake raised no error; otherwise the type still counts as changed.
    DeviceTypeChangedFlag = false;
}

void frmDeviceEditor::Save()
{
    SaveOption();
    // If SaveOption raises an error, neither flag changes.
    DeviceTypeChangedFlag = false;
    fJustSaved = true;
}

void frmDeviceEditor::Create()
{
    CreateNewAlgorithm();
}

void frmDeviceEditor::Assign()
{
    AssignAlgorithm();
}

void frmDeviceEditor::cmdMRU_Click()
{
    TraceScope trace("frmDeviceEditor::cmdMRU_Click", Procedure::Sub);
    // The menu opens at the button's top right corner.
    const QPoint corner = cmdMRU->mapToGlobal(QPoint(cmdMRU->width(), 0));
    // mapToGlobal answers in pixels, while the menu is given its position in twips.
    tlbMRU->PopupMenu(QString::fromLatin1(kRecentTypesMenu),
                      QPoint(PixelsToTwips(corner.x()), PixelsToTwips(corner.y())));
}

// Jumps to the component at which the picked type was last visited.
void frmDeviceEditor::tlbMRU_ToolClick(const QString& toolId)
{
    TraceScope trace("frmDeviceEditor::tlbMRU_ToolClick", Procedure::Sub,
                     "Entering with parameters (%)", toolId);
    // The menu's own key can arrive here as well and names no type.
    if (toolId.compare(QLatin1String(kRecentTypesMenu), Qt::CaseInsensitive) == 0)
        return;
    StartupClient().Zoom(kyvTimesOne);
    const QString location = MRUList.LocationOf(toolId);
    // An id without a stored location ends here, with the zoom already set back.
    if (location.isEmpty())
        return;
    General::JogToComponent(location, kyvLocation, false, true, true);
}

} // namespace gui
