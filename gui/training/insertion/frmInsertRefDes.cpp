/*
 * Collects the data of one new device and sends it to the engine as a single deposit. Points
 * arrive through the seam while the window is loaded: the down and up points give the insertion
 * position, which is kept with the last used texts in a memory that outlives the window. The
 * insert command checks the fields, stores them for next time, asks about several boards where
 * there are any, and closes the window. The fields are therefore refilled from the memory at the
 * next load.
 */
#include "gui/training/insertion/frmInsertRefDes.h"

#include "gui/dialogs/drawbox/DrawBox.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/services/MessageBoxFlags.h"
#include "gui/runtime/services/Services.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/text/TextFilters.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/client/StartupClient.h"
#include "gui/startup/links/LaterWindows.h"
#include "gui/training/client/DisplayToolsClient.h"
#include "gui/training/insertion/resInsertRefDes.h"

#include <algorithm>
#include <array>
#include <optional>

namespace gui
{

namespace
{

constexpr int kLaidOutWidth = 4770;
constexpr int kLaidOutHeight = 5655;
// Turns a list position into an angle, so kOrientations must stay in steps of 90 degrees starting
// from 0.
constexpr int kDegreesPerEntry = 90;
// The rows of label panels and fields.
constexpr int kRowTop = 120;
// Rows count from 0: row 7, the location, starts at 120 + 7 * 495 = 3585 twips and ends at 3960,
// above the separator at 4215.
constexpr int kRowPitch = 495;
constexpr int kLabelLeft = 120;
constexpr int kLabelWidth = 2070;
constexpr int kFieldLeft = 2250;
constexpr int kFieldWidth = 2340;
constexpr int kRowHeight = 375;

constexpr std::array<const char*, 4> kOrientations = {"0     - North", "90   - East", "180 - South",
                                                      "270 - West"};

// Returns the widget in its own type, so that the constructor can create and place it within a
// member initialiser.
template <class Widget> Widget* Placed(Widget* widget, int left, int top, int width, int height)
{
    PlaceTwips(*widget, left, top, width, height);
    return widget;
}

Panel3D* LabelPanel(QWidget* parent, const char* name, const char* caption, int row)
{
    auto* panel = Placed(new Panel3D(name, parent), kLabelLeft, kRowTop + row * kRowPitch,
                         kLabelWidth, kRowHeight);
    panel->SetCaption(QString::fromLatin1(caption));
    panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return panel;
}

TextBox* Field(QWidget* parent, const char* name, int row)
{
    return Placed(new TextBox(name, parent), kFieldLeft, kRowTop + row * kRowPitch, kFieldWidth,
                  kRowHeight);
}

// The place is relative to Picture1, not to the window. A plain QLabel takes no name when created,
// so the name is set here.
QLabel* PositionLabel(QWidget* parent, const char* name, const char* caption, int left)
{
    auto* label = Placed(new QLabel(QString::fromLatin1(caption), parent), left, 60, 240, 255);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

TextBox* PositionBox(QWidget* parent, const char* name, int left)
{
    auto* box = Placed(new TextBox(name, parent), left, 30, 780, 315);
    box->setFrame(false);
    return box;
}

// One slot for all instances, empty until Remembered fills it. Being a local static, it is built
// at the first call and not at program start.
std::optional<frmInsertRefDes::Memory>& MemorySlot()
{
    static std::optional<frmInsertRefDes::Memory> memory;
    return memory;
}

// The field's text when it may be inserted; the field shows its message
// and takes the focus when not.
bool FieldAccepted(TextBox& field, int message)
{
    // The test comes before any message, so an accepted field costs the user nothing and keeps the
    // focus where it was.
    if (frmInsertRefDes::IsValidField(field.Text()))
        return true;
    Dialogs().StandardBox({TextOrEmpty(message), 0, QString(), QString(), 0});
    field.setFocus();
    return false;
}

// The milder counterpart of FieldAccepted: an unusable entry is replaced by the remembered one
// without a message.
void RefillWhenInvalid(TextBox& field, const QString& remembered)
{
    if (!frmInsertRefDes::IsValidField(field.Text()))
        field.SetText(remembered);
}

// The number of boards on the panel; 0 when the engine refuses.
int PanelCount()
{
    // With 0 the insert command asks nothing about several boards and goes on with the insertion.
    // Errors of another type than RuntimeError pass through.
    try
    {
        return StartupClient().CountPanels();
    }
    catch (const RuntimeError&)
    {
        return 0;
    }
}

} // namespace

// Fills the memory on first use, taking the starting texts in the language then in force; later
// calls return the same object. The reference becomes invalid once ForgetAll has run, so it must
// not be kept across that call.
frmInsertRefDes::Memory& frmInsertRefDes::Remembered()
{
    std::optional<Memory>& memory = MemorySlot();
    if (!memory)
    {
        memory.emplace();
        memory->sLastDeviceType = TextOrEmpty(905);
        memory->sLastPartNumber = TextOrEmpty(906);
        memory->sLastMachine = TextOrEmpty(907);
        memory->sLastFeeder = QStringLiteral("1");
        memory->sLastShapeCode = TextOrEmpty(908);
    }
    return *memory;
}

// The next call of Remembered starts again from the default texts, with the designator count and
// the position reset as well.
void frmInsertRefDes::ForgetAll()
{
    MemorySlot().reset();
}

bool frmInsertRefDes::IsValidField(const QString& text)
{
    // Needed as a test of its own, because none_of is true for an empty range. "R12" passes, "R
    // 12" and an empty text do not.
    if (text.isEmpty())
        return false;
    // Each text is one blank-separated field of a line of the placement
    // data: a blank, tab or line break would split or end that line.
    return std::none_of(text.begin(), text.end(), IsBlankOrControl);
}

// Members are initialised in the order of their declaration, not of this list. Picture1 must
// therefore stay declared ahead of the position labels and boxes, which take it as their parent.
frmInsertRefDes::frmInsertRefDes()
    : Form("frmInsertRefDes"), pnlShape(LabelPanel(this, "pnlShape", "Shape", 0)),
      txtShapeCode(Field(this, "txtShapeCode", 0)),
      pnlPartNumber(LabelPanel(this, "pnlPartNumber", "Part Number", 1)),
      txtPartNumber(Field(this, "txtPartNumber", 1)),
      pnlReferenceDesignator(LabelPanel(this, "pnlReferenceDesignator", "Reference Designator", 2)),
      txtRefDes(Field(this, "txtRefDes", 2)),
      pnlPlacementMachine(LabelPanel(this, "pnlPlacementMachine", "Placement Machine", 3)),
      txtMachine(Field(this, "txtMachine", 3)),
      pnlMachineFeeder(LabelPanel(this, "pnlMachineFeeder", "Feeder Number", 4)),
      txtFeeder(Field(this, "txtFeeder", 4)),
      pnlOrientation(LabelPanel(this, "pnlOrientation", "Orientation", 5)),
      cmbOrientation(Placed(new ComboBox("cmbOrientation", this), kFieldLeft,
                            kRowTop + 5 * kRowPitch, kFieldWidth, kRowHeight)),
      pnlDeviceType(LabelPanel(this, "pnlDeviceType", "Device Type", 6)),
      txtDeviceType(Field(this, "txtDeviceType", 6)),
      pnlLocation(LabelPanel(this, "pnlLocation", "Location", 7)),
      Picture1(
          Placed(new QWidget(this), kFieldLeft, kRowTop + 7 * kRowPitch, kFieldWidth, kRowHeight)),
      lblXPosition(PositionLabel(Picture1, "lblXPosition", "X", 60)),
      txtXPosition(PositionBox(Picture1, "txtXPosition", 300)),
      lblYPosition(PositionLabel(Picture1, "lblYPosition", "Y", 1200)),
      txtYPosition(PositionBox(Picture1, "txtYPosition", 1440)),
      SSPanel6(Placed(new Panel3D("SSPanel6", this), 60, 4215, 4590, 30)),
      cmdInsertDevice(
          Placed(new QPushButton(QStringLiteral("Insert Device"), this), 240, 4440, 1935, 615)),
      cmdCancel(Placed(new QPushButton(QStringLiteral("Cancel"), this), 2595, 4440, 1935, 615))
{
    Tag = QStringLiteral("1");
    setWindowTitle(QStringLiteral("Insert Reference Designator"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    SizeTwips(*this, kLaidOutWidth, kLaidOutHeight);
    // Freezes the size just set in twips, so it has to follow SizeTwips.
    setFixedSize(size());
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setAutoFillBackground(true);
    Picture1->setStyleSheet(QStringLiteral("background-color: white"));
    cmdInsertDevice->setObjectName(QStringLiteral("cmdInsertDevice"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // The order of adding fixes the list indexes from which cmbOrientation_Click computes the
    // angle.
    for (const char* entry : kOrientations)
        cmbOrientation->AddItem(QString::fromLatin1(entry));
    SetCancelButton(cmdCancel);
    cmbOrientation->OnValueSet([this] { cmbOrientation_Click(); });
    connect(cmdInsertDevice, &QPushButton::clicked, this,
            [this] { Guarded("cmdInsertDevice_Click", [this] { cmdInsertDevice_Click(); }); });
    connect(cmdCancel, &QPushButton::clicked, this,
            [this] { Guarded("cmdCancel_Click", [this] { cmdCancel_Click(); }); });
}

// Fills the fields from the memory after the captions are set. The seam is installed last, so that
// no point can arrive before the fields have their starting values.
void frmInsertRefDes::Form_Load()
{
    TraceScope trace("frmInsertRefDes::Form_Load", Procedure::Sub);
    int offset = languageOffset;
    resInsertRefDes::Resources_frmInsertRefDes(*this, offset);
    Memory& memory = Remembered();
    txtXPosition->SetText(QStringLiteral("0"));
    txtYPosition->SetText(QStringLiteral("0"));
    // The suggested designator is "r" and the running count: a count of 5 gives "r5".
    txtRefDes->SetText(QStringLiteral("r") + QString::number(memory.iRefDesCount));
    txtDeviceType->SetText(memory.sLastDeviceType);
    txtPartNumber->SetText(memory.sLastPartNumber);
    txtMachine->SetText(memory.sLastMachine);
    txtFeeder->SetText(memory.sLastFeeder);
    txtShapeCode->SetText(memory.sLastShapeCode);
    cmbOrientation->SetListIndex(0);
    pointSeam_ = SeamOf<RefDesInsertLink>().Install(*this);
}

void frmInsertRefDes::Form_Unload()
{
    TraceScope trace("frmInsertRefDes::Form_Unload", Procedure::Sub);
    // From here on no further point reaches this window through the seam.
    pointSeam_.Uninstall();
}

// The first point of a drag is also the insertion point for now, so a press without a later
// SetXYUp still leaves a usable position.
void frmInsertRefDes::SetXYDown(int x, int y)
{
    TraceScope trace("frmInsertRefDes::SetXYDown", Procedure::Sub,
                     "Entering with parameters (%, %)", x, y);
    Memory& memory = Remembered();
    memory.lngDownX = memory.lngInsertX = x;
    memory.lngDownY = memory.lngInsertY = y;
    ShowPosition();
}

// Moves the insertion point to the middle between the down point and this one. Down at (100, 40)
// and up at (205, 80) give (152, 60). The down point itself is kept, so a further up point is
// again measured from it.
void frmInsertRefDes::SetXYUp(int x, int y)
{
    TraceScope trace("frmInsertRefDes::SetXYUp", Procedure::Sub, "Entering with parameters (%, %)",
                     x, y);
    Memory& memory = Remembered();
    // Halved toward zero, summed wide so that no point overflows.
    memory.lngInsertX = static_cast<std::int32_t>((std::int64_t{x} + memory.lngDownX) / 2);
    memory.lngInsertY = static_cast<std::int32_t>((std::int64_t{y} + memory.lngDownY) / 2);
    ShowPosition();
}

void frmInsertRefDes::ShowPosition()
{
    const Memory& memory = Remembered();
    txtXPosition->SetText(QString::number(memory.lngInsertX));
    txtYPosition->SetText(QString::number(memory.lngInsertY));
}

void frmInsertRefDes::cmbOrientation_Click()
{
    TraceScope trace("frmInsertRefDes::cmbOrientation_Click", Procedure::Sub);
    // Entry 2, "180 - South", gives 2 * 90 = 180.
    Remembered().lngOrientation = cmbOrientation->ListIndex() * kDegreesPerEntry;
}

// Nothing is remembered or sent until the required fields have passed. A refused field leaves the
// window open with the focus in it.
void frmInsertRefDes::cmdInsertDevice_Click()
{
    TraceScope trace("frmInsertRefDes::cmdInsertDevice_Click", Procedure::Sub);
    // The tests stop at the first refusal, so the user sees one message at a time, in this order.
    if (!FieldAccepted(*txtRefDes, 896) || !FieldAccepted(*txtDeviceType, 897) ||
        !FieldAccepted(*txtPartNumber, 898))
        return trace.Exit();
    Memory& memory = Remembered();
    // Machine and feeder are not refused but refilled. This has to come before they are stored
    // below, or the unusable text would replace the remembered one.
    RefillWhenInvalid(*txtMachine, memory.sLastMachine);
    RefillWhenInvalid(*txtFeeder, memory.sLastFeeder);
    if (!FieldAccepted(*txtShapeCode, 899))
        return trace.Exit();
    memory.sLastDeviceType = txtDeviceType->Text();
    memory.sLastPartNumber = txtPartNumber->Text();
    memory.sLastMachine = txtMachine->Text();
    memory.sLastFeeder = txtFeeder->Text();
    memory.sLastShapeCode = txtShapeCode->Text();

    // Machine and feeder travel as one text joined by a hyphen: machine "M2" and feeder "1" become
    // "M2-1".
    DepositInsertion deposit{memory.lngInsertX,
                             memory.lngInsertY,
                             memory.lngOrientation,
                             txtRefDes->Text(),
                             txtDeviceType->Text(),
                             txtPartNumber->Text(),
                             txtMachine->Text() + QStringLiteral("-") + txtFeeder->Text(),
                             txtShapeCode->Text(),
                             false};
    const int boards = PanelCount();
    bool insert = true;
    // With one board, or when the count could not be had, there is nothing to choose and the
    // question is left out.
    if (boards >= 2)
    {
        const QString lines = QStringLiteral("\r\n\r\n\t");
        const QString prompt = TextOrEmpty(900) + QLatin1Char(' ') + QString::number(boards) +
                               QLatin1Char(' ') + TextOrEmpty(901) + lines + TextOrEmpty(902) +
                               lines + TextOrEmpty(903);
        const int answer =
            Dialogs().StandardBox({prompt, box::kYesNoCancel, TextOrEmpty(904), QString(), 0});
        // Yes inserts on all panels, No inserts without that option, and any other answer inserts
        // nothing. The window closes in each case.
        deposit.allPanels = answer == box::kYes;
        insert = answer == box::kYes || answer == box::kNo;
    }
    if (insert)
    {
        // The count moves on after the call, so an error raised by it leaves the same designator
        // on offer and the window open.
        DisplayToolsClient().InsertRefDes(deposit);
        ++memory.iRefDesCount;
        txtRefDes->SetText(QStringLiteral("r") + QString::number(memory.iRefDesCount));
    }
    Finish();
}

void frmInsertRefDes::cmdCancel_Click()
{
    TraceScope trace("frmInsertRefDes::cmdCancel_Click", Procedure::Sub);
    Unload(UnloadMode::Code);
}

// Hides the engineering window's bounding box, if there is one, before unloading. The cast gives
// null both when nothing is installed in the seam and when the installed object is not a
// frmEngineer, and the hiding is then skipped.
void frmInsertRefDes::Finish()
{
    if (auto* engineer = dynamic_cast<frmEngineer*>(SeamOf<EngineerDisplayLink>().Find()))
        if (engineer->drawBoundingBox)
            engineer->drawBoundingBox->SetVisible(false);
    Unload(UnloadMode::Code);
}

} // namespace gui
