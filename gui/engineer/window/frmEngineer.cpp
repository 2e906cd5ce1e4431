/*
 * Builds the engineering window's controls and offers small accessors to them. Short factory
 * functions create, name and place the controls in twips, and tables of names drive the two frames
 * of the component panel. The constructor makes parents before children, hides what is not shown
 * at first, adds the menus and then calls the Wire functions to connect the handlers. Its last
 * step puts the window's event filter on the children that exist by then, so controls have to be
 * made before it. The accessors use the stored pointers, except ValuePanel, which searches by
 * object name.
 */
#include "gui/engineer/window/frmEngineer.h"

#include "gui/engineer/commands/EngineerMenus.h"
#include "gui/runtime/display/DisplayBinding.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/forms/Fonts.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/trace/TraceScope.h"

namespace gui
{

namespace
{

// Hands the pointer back in its own type, so an initialiser can create, name and store a control
// in one expression.
template <class Control> Control* Named(Control* control, const char* name)
{
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

template <class Control>
Control* Placed(Control* control, const char* name, int left, int top, int width, int height)
{
    Named(control, name);
    PlaceTwips(*control, left, top, width, height);
    return control;
}

// PictureButton takes its name in the constructor, so only the placing is left to do here.
PictureButton* Button(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* button = new PictureButton(name, parent);
    PlaceTwips(*button, left, top, width, height);
    return button;
}

// The command strips: as tall as the action-on-failure strip docked into
// them (900 twips, its buttons 885), their buttons each showing the picture
// above the caption and as wide as the longest caption needs ("Fin
// d'apprentissage"), the first two ending before the docked strip at 2400.
constexpr int kStripHeight = 930;
constexpr int kToolHeight = 885;
constexpr int kToolWidth = 1110;
// The pitch is 1125, which leaves 15 twips between buttons. The second button of a strip starts at
// 30 + 1125 = 1155 and ends at 2265, so it stays clear of the docked strip.
constexpr int kToolPitch = kToolWidth + 15;
constexpr int kEndTrainingWidth = 1590;
// The panels below the toolbar, and the side panel as wide as its deposit
// frames.
constexpr int kPanelsTop = kStripHeight + 60;
constexpr int kSideWidth = 4380;
// The main panel starts at 4430, which leaves 50 twips between it and the side panel.
constexpr int kMainLeft = kSideWidth + 50;

// With its top at 15 and a height of 885 a button ends at 900, inside the 930 twips of the strip.
PictureButton* StripButton(QWidget* parent, const char* name, int left, int width = kToolWidth)
{
    PictureButton* button = Button(parent, name, left, 15, width, kToolHeight);
    button->SetCaptionBelowPicture(true);
    return button;
}

// The line runs from 30 to 900 down the strip. It stands in the wider gap between two groups of
// buttons: the one at 3435 lies between a button ending at 3390 and the next starting at 3495.
QFrame* Separator(QWidget* parent, const char* name, int left)
{
    auto* line = Placed(new QFrame(parent), name, left, 30, 30, kStripHeight - 60);
    line->setFrameStyle(QFrame::VLine | QFrame::Sunken);
    return line;
}

QLabel* Label(QWidget* parent, const char* name, int left, int top, int width, int height = 255)
{
    auto* label = Placed(new QLabel(parent), name, left, top, width, height);
    label->setFont(WindowsFont(QStringLiteral("Arial"), 8));
    return label;
}

// The default height suits the 285-twip rows of the deposit frame; the denser result frame passes
// its own smaller one.
Panel3D* ValueBox(QWidget* parent, const char* name, int left, int top, int width, int height = 255)
{
    auto* panel = new Panel3D(name, parent);
    panel->SetBevel(Panel3D::Bevel::Inset);
    panel->setFont(WindowsFont(QStringLiteral("Arial"), 8));
    PlaceTwips(*panel, left, top, width, height);
    return panel;
}

// The rows of frameErrSum: label, value panels (measured, lower, upper).
struct PanelRow
{
    const char* label;
    // A null entry leaves its column empty. The first entry must be set, because BuildErrorSummary
    // makes that panel without testing it.
    std::array<const char*, 3> panels;
};
// ValuePanel finds the panels by these names, and they agree with kValuePanelNames: 3 name rows, 5
// measures with 3 panels each and 1 bridging value make 19. A name changed here has to be changed
// there and at the callers too.
constexpr std::array<PanelRow, 9> kPanelRows = {{
    {"DepositLabel", {"DepositName", nullptr, nullptr}},
    {"ShapeLabel", {"DepositShape", nullptr, nullptr}},
    {"DeviceTypeLabel", {"DepositType", nullptr, nullptr}},
    {"HeightLabel", {"HeightMeasuredValue", "HeightMinThres", "HeightMaxThres"}},
    {"AreaLabel", {"AreaMeasuredValue", "AreaMinThres", "AreaMaxThres"}},
    {"VolumeLabel", {"VolumeMeasuredValue", "VolumeMinThres", "VolumeMaxThres"}},
    {"XOffsetLabel", {"XMeasuredValue", "XMinThres", "XMaxThres"}},
    {"YOffsetLabel", {"YMeasuredValue", "YMinThres", "YMaxThres"}},
    {"BridgingLabel", {"BridgingMeasuredValue", nullptr, nullptr}},
}};

void BuildErrorSummary(QGroupBox& frame)
{
    Label(&frame, "Label9", 1500, 180, 900)->setText(QStringLiteral("Measured"));
    Label(&frame, "Label10", 2430, 180, 900)->setText(QStringLiteral("< Thres"));
    Label(&frame, "Label11", 3360, 180, 900)->setText(QStringLiteral("> Thres"));
    constexpr std::size_t kNameRows = 3; // deposit, shape, device type: one wide panel
    int top = 450;
    for (std::size_t i = 0; i < kPanelRows.size(); ++i)
    {
        const PanelRow& row = kPanelRows[i];
        Label(&frame, row.label, 90, top, 1380);
        // The width is chosen by row index, so the three name rows must stay first in the table.
        // In the other rows the panels are 900 wide and start at 1500, 2430 and 3360, below the
        // three headings.
        ValueBox(&frame, row.panels[0], 1500, top, i < kNameRows ? 2790 : 900);
        for (std::size_t column = 1; column < row.panels.size(); ++column)
            if (row.panels[column])
                ValueBox(&frame, row.panels[column], 1500 + static_cast<int>(column) * 930, top,
                         900);
        // Rows are 255 high, so 30 twips stay free between them. The ninth starts at 450 + 8 * 285
        // = 2730 and ends at 2985, inside the 3060-twip frame; a tenth would not fit.
        top += 285;
    }
}

// The failure counts of an inspection (filled by the results-summary event):
// below and above the limits per measure under the column labels Label20 and
// Label21, with the bridging and failed counts beside them.
struct CountRow
{
    const char* label;
    const char* below;
    const char* above;
};
constexpr std::array<CountRow, 5> kCountRows = {{
    {"lblHeight", "HeightErrorMinCount", "HeightErrorMaxCount"},
    {"lblArea", "AreaErrorMinCount", "AreaErrorMaxCount"},
    {"lblVolume", "VolumeErrorMinCount", "VolumeErrorMaxCount"},
    {"lblXOffset", "XErrorMinCount", "XErrorMaxCount"},
    {"lblYOffset", "YErrorMinCount", "YErrorMaxCount"},
}};
// Five rows starting at 420 end at 420 + 4 * 240 + 225 = 1605, just inside the 1650-twip frame. A
// sixth row would need a taller frame or a smaller pitch.
constexpr int kCountPitch = 240;
constexpr int kCountHeight = 225;

// The labels get names and places but no text here, unlike the headings of the deposit frame.
void BuildResultSummary(QGroupBox& frame)
{
    Label(&frame, "Label20", 1500, 180, 900);
    Label(&frame, "Label21", 2430, 180, 900);
    Label(&frame, "lblBridging", 3360, 180, 900);
    int top = 420;
    for (const CountRow& row : kCountRows)
    {
        Label(&frame, row.label, 90, top, 1380, kCountHeight);
        ValueBox(&frame, row.below, 1500, top, 900, kCountHeight);
        ValueBox(&frame, row.above, 2430, top, 900, kCountHeight);
        top += kCountPitch;
    }
    // The third column lines up with the rows beside it: the bridging count at 420 with height,
    // the failed label at 900 with volume and its count at 1140 with the X offset.
    ValueBox(&frame, "BridgeErrorCount", 3360, 420, 900, kCountHeight);
    Label(&frame, "lblNoFailed", 3360, 420 + 2 * kCountPitch, 900, kCountHeight);
    ValueBox(&frame, "FailedCount", 3360, 420 + 3 * kCountPitch, 900, kCountHeight);
}

} // namespace

// Members are initialised in the order the header declares them, and that order makes each parent
// before its children: ToolBar, then picToolBar, then cmdInspect. Moving a declaration could pass
// on a parent pointer that is not set yet. The strips picToolBar and picTextEditor cover the same
// area of ToolBar, so only one of them is meant to show at a time.
frmEngineer::frmEngineer()
    : Form("frmEngineer"),
      ToolBar(Placed(new QFrame(this), "ToolBar", 0, 0, 15265, kStripHeight + 30)),
      picToolBar(Placed(new QWidget(ToolBar), "picToolBar", 0, 0, 15265, kStripHeight)),
      cmdInspect(StripButton(picToolBar, "cmdInspect", 30)),
      cmdAbortInspection(StripButton(picToolBar, "cmdAbortInspection", 30 + kToolPitch)),
      cmdRelease(StripButton(picToolBar, "cmdRelease", 30 + 2 * kToolPitch)),
      cmdPreferences(StripButton(picToolBar, "cmdPreferences", 120 + 3 * kToolPitch)),
      cmdFind(StripButton(picToolBar, "cmdFind", 120 + 4 * kToolPitch)),
      cmdEndTrainingMode(
          StripButton(picToolBar, "cmdEndTrainingMode", 210 + 5 * kToolPitch, kEndTrainingWidth)),
      cmdRemake(StripButton(picToolBar, "cmdRemake", 225 + 5 * kToolPitch + kEndTrainingWidth)),
      cmdSetInspectionMode(StripButton(picToolBar, "cmdSetInspectionMode",
                                       225 + 6 * kToolPitch + kEndTrainingWidth, 1200)),
      ToolbarSeparator{Separator(picToolBar, "ToolbarSeparator_0", 60 + 3 * kToolPitch),
                       Separator(picToolBar, "ToolbarSeparator_1", 150 + 5 * kToolPitch), nullptr,
                       nullptr},
      WarningLogo(Placed(new QLabel(picToolBar), "WarningLogo", 11000, 0, 3000, kStripHeight)),
      picTextEditor(Placed(new QWidget(ToolBar), "picTextEditor", 0, 0, 15265, kStripHeight)),
      cmdNew(StripButton(picTextEditor, "cmdNew", 30)),
      cmdOpen(StripButton(picTextEditor, "cmdOpen", 30 + kToolPitch)),
      cmdSave(StripButton(picTextEditor, "cmdSave", 30 + 2 * kToolPitch)),
      cmdCut(StripButton(picTextEditor, "cmdCut", 120 + 3 * kToolPitch)),
      cmdCopy(StripButton(picTextEditor, "cmdCopy", 120 + 4 * kToolPitch)),
      cmdPaste(StripButton(picTextEditor, "cmdPaste", 120 + 5 * kToolPitch)),
      cmdFindText(StripButton(picTextEditor, "cmdFindText", 210 + 6 * kToolPitch)),
      cmdHelpMenu(new Panel3D("cmdHelpMenu", ToolBar)),
      theGuide(Placed(new QFrame(this), "theGuide", 0, kPanelsTop, kSideWidth, 6300)),
      TitleBar(Placed(new QFrame(theGuide), "TitleBar", 0, 0, kSideWidth, 390)),
      cmdView(Button(TitleBar, "cmdView", 0, 0, kSideWidth / 2 - 15, 390)),
      cmdViewby(Button(TitleBar, "cmdViewby", kSideWidth / 2, 0, kSideWidth / 2, 390)),
      theListView(new ListViewControl("theListView", theGuide)),
      theTreeView(new TreeControl("theTreeView", theGuide)),
      theInspectionTreeView_(new TreeControl("theInspectionTreeView", theGuide)),
      lblTitle_22(Label(theGuide, "lblTitle_22", 120, 600, 3500)),
      lblGuideSubjectTitle(Label(theGuide, "lblGuideSubjectTitle", 120, 1000, 3500)),
      lblGuideText1(Label(theGuide, "lblGuideText1", 120, 1400, 3500, 1200)),
      lblGuideText2(Label(theGuide, "lblGuideText2", 120, 2700, 3500, 1200)),
      pnlCompInfo(Placed(new QFrame(this), "pnlCompInfo", 0, 6810, 4380, 4740)),
      frameErrSum(Placed(new QGroupBox(pnlCompInfo), "frameErrSum", 0, 0, 4380, 3060)),
      frameResult(Placed(new QGroupBox(pnlCompInfo), "frameResult", 0, 3090, 4380, 1650)),
      pnlMainHolder(Placed(new QFrame(this), "pnlMainHolder", kMainLeft, kPanelsTop, 11535, 8175)),
      cmdWindow(Button(pnlMainHolder, "cmdWindow", 0, 0, 5760, 375)),
      cmdWindowConfig(Button(pnlMainHolder, "cmdWindowConfig", 5775, 0, 5760, 375)),
      picMainDisplay_(NewDisplayPicture("picMainDisplay", pnlMainHolder)),
      FidLineVer(Placed(new QFrame(pnlMainHolder), "FidLineVer", 5760, 0, 15, 8175)),
      FidLineHorz(Placed(new QFrame(pnlMainHolder), "FidLineHorz", 0, 4080, 11535, 15)),
      rtxTextDisplay(Placed(new QTextEdit(pnlMainHolder), "rtxTextDisplay", 15, 390, 11505, 7770)),
      lbConsoleOutput_(
          Placed(new ConsoleList(this), "lbConsoleOutput", kMainLeft - 60, 8700, 11600, 1350)),
      theProgressBar(Placed(new QProgressBar(this), "theProgressBar", 90, 9600, 3495, 225)),
      StatusBar1(new StatusBarControl("StatusBar1", this)),
      ModeMenu(Placed(new QWidget(this), "ModeMenu", kMainLeft, kPanelsTop, 2400, 2000)),
      cmdMode{Button(ModeMenu, "cmdMode_0", 0, 0, 2400, 390),
              Button(ModeMenu, "cmdMode_1", 0, 390, 2400, 390),
              Button(ModeMenu, "cmdMode_2", 0, 780, 2400, 390),
              Button(ModeMenu, "cmdMode_3", 0, 1170, 2400, 390),
              Button(ModeMenu, "cmdMode_4", 0, 1560, 2400, 390)},
      SSActiveToolBars1(new ToolBarControl("SSActiveToolBars1", this)), theImageList(QSize(16, 16))
{
    setWindowTitle(QStringLiteral("frmEngineer"));
    // Naming the hints one by one leaves out the maximise button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    SizeTwips(*this, 15420, 11250);
    cmdEndTrainingMode->hide();
    cmdRemake->hide();
    cmdSetInspectionMode->hide();
    // These two wait for the constructor body because picTextEditor is declared after
    // ToolbarSeparator. Its pointer is not set when the array is initialised, so the array starts
    // with nulls in their places.
    ToolbarSeparator[2] = Separator(picTextEditor, "ToolbarSeparator_2", 60 + 3 * kToolPitch);
    ToolbarSeparator[3] = Separator(picTextEditor, "ToolbarSeparator_3", 150 + 6 * kToolPitch);
    picTextEditor->hide();
    cmdHelpMenu->hide();
    // The three lists share one rectangle below the 390-twip title bar, ending at 6290 of the
    // guide's 6300. Two of them are hidden next, which leaves the file list showing.
    for (QWidget* list : {static_cast<QWidget*>(theListView), static_cast<QWidget*>(theTreeView),
                          static_cast<QWidget*>(theInspectionTreeView_)})
        PlaceTwips(*list, 0, 390, kSideWidth, 5900);
    theTreeView->hide();
    theInspectionTreeView_->hide();
    theTreeView->SetImageList(&theImageList);
    theInspectionTreeView_->SetImageList(&theImageList);
    BuildErrorSummary(*frameErrSum);
    BuildResultSummary(*frameResult);
    PlaceTwips(*picMainDisplay_, 15, 390, 11505, 7770);
    // For a child widget Qt fills the background with the palette's Window colour only when this
    // is on; the black set below depends on it.
    picMainDisplay_->setAutoFillBackground(true);
    QPalette black = picMainDisplay_->palette();
    black.setColor(QPalette::Window, Qt::black);
    picMainDisplay_->setPalette(black);
    picMainDisplay_->setAcceptDrops(true);
    // The two 15-twip lines start at 5760 and 4080, so they cross at the centre of the 11535 by
    // 8175 holder. A plain frame is drawn in the WindowText colour, which is why that role is made
    // red.
    for (QFrame* line : {FidLineVer, FidLineHorz})
    {
        line->setFrameStyle(QFrame::Box | QFrame::Plain);
        QPalette red = line->palette();
        red.setColor(QPalette::WindowText, Qt::red);
        line->setPalette(red);
        line->hide();
    }
    rtxTextDisplay->hide();
    ModeMenu->hide();
    PlaceTwips(*StatusBar1, 0, 10590, 15420, 330);
    // The order of these calls matters, since SetPLCEventPanel addresses its panel by number.
    StatusBar1->AddPanel(QStringLiteral("ProgressBar"), QStringLiteral("Progress Indicator"), 240);
    StatusBar1->AddPanel(QStringLiteral("MachineStatus"), QStringLiteral("Machine Status"), 200);
    StatusBar1->AddPanel(QStringLiteral("PLCStatus"), QStringLiteral("PLC Status"), 200);
    StatusBar1->AddPanel(QStringLiteral("RefPlaneVendor"), QStringLiteral("Ref Plane Vendor"), 150);
    StatusBar1->AddPanel(QStringLiteral("SoftwareVersion"), QStringLiteral("QM72 Software Version"),
                         110);
    StatusBar1->AddPanel(QStringLiteral("ZAxisStatus"), QStringLiteral("Z Axis Status"), 40);
    StatusBar1->AddPanel(QStringLiteral("RefPlaneStatus"), QStringLiteral("Ref Plane Status"), 40);
    StatusBar1->AddPanel(QString(), QString(), 0);
    // The bar itself is hidden; it serves as the store of the window's menus and tools, and their
    // clicks all arrive at the one handler connected below.
    SSActiveToolBars1->hide();
    AddEngineerMenus(*SSActiveToolBars1);
    SSActiveToolBars1->OnToolClick([this](const Tool& tool) { SSActiveToolBars1_ToolClick(tool); });
    WireCommands();
    WireSelectors();
    WireResultsTree();
    WireFileList();
    WireTextEditor();
    // Without tracking, Qt reports mouse movement only while a button is held down.
    picMainDisplay_->setMouseTracking(true);
    // A QTextEdit receives its drops through its viewport, so the setting belongs there and not on
    // the text box.
    rtxTextDisplay->viewport()->setAcceptDrops(true);
    // Controls made by the wiring have to exist by the end of this call, because the loop below
    // reaches only the children present at that moment.
    WireBoardTree();
    // Key preview: the window sees every key before its controls.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

// Searches the deposit frame only, at any depth, so a count panel of the result frame such as
// "FailedCount" is not found. An unknown name raises an error, which lets callers use the
// reference without a test.
Panel3D& frmEngineer::ValuePanel(const char* name) const
{
    auto* panel = frameErrSum->findChild<Panel3D*>(QString::fromLatin1(name));
    if (!panel)
        Raise(kErrObjectNotSet);
    return *panel;
}

// A negative maximum counts as 0, which also keeps the lower bound of the clamp from exceeding the
// upper one. A maximum of 10 with a value of 25 shows 10. With a maximum of 0 the range is empty,
// and Qt then shows a busy indicator instead of a share.
void frmEngineer::SetProgress(int maximum, int value)
{
    theProgressBar->setMinimum(0);
    theProgressBar->setMaximum(std::max(maximum, 0));
    theProgressBar->setValue(std::clamp(value, 0, std::max(maximum, 0)));
}

void frmEngineer::SetPLCEventPanel(const QString& text)
{
    // PLCStatus is the third panel the constructor adds; a panel inserted before it would shift
    // this number.
    StatusBar1->SetText(3, text);
}

// Returns an empty string when no row is selected, so callers need no null test.
QString frmEngineer::SelectedProgram() const
{
    const ListItem* item = theListView->SelectedItem();
    return item ? item->Text() : QString();
}

// Visibility is not looked at: a selection left in a hidden tree counts as well.
bool frmEngineer::TreeNodeSelected() const
{
    return theTreeView->SelectedItem() != nullptr ||
           theInspectionTreeView_->SelectedItem() != nullptr;
}

// Looks at the inspection tree alone, so it can give null while TreeNodeSelected is true because
// of the board tree.
TreeNode* frmEngineer::SelectedInspectionNode()
{
    return theInspectionTreeView_->SelectedItem();
}

// Serves callers whose location must not change: the other overload takes a reference it may write
// to, so it gets a copy.
void frmEngineer::DisplayCurrentData(bool wantCompleteBoard, const QString& location)
{
    QString name = location;
    // The copy is a non-const QString, so this picks the overload taking a plain reference and
    // does not call itself.
    DisplayCurrentData(wantCompleteBoard, name);
}

} // namespace gui
