/*
 * Leads the engineer through a check-list by moving a strip of buttons behind an opening one
 * button wide. The constructor builds the strip from a table that gives each button its place and
 * either a handler of its own or the row it finishes and the place to show next. A click runs that
 * handler or FinishStep, and both ways of finishing a row end in FinishRow, which moves the
 * pointer, shows the tick and scrolls the strip. The order of the steps is not checked anywhere;
 * it follows from which button the strip shows.
 */
#include "gui/setup/pitest/PiTest.h"

#include "gui/runtime/forms/Fonts.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/services/Services.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/setup/pitest/PiTestPictures.h"

#include <cstdint>
#include <optional>

namespace gui
{

namespace
{

constexpr int kWindowWidth = 6600;
constexpr int kWindowHeight = 5160;
constexpr int kPanelHeight = 4020;
// The description and, once the wizard has begun, the step list over it.
constexpr int kTextLeft = 960;
constexpr int kTextWidth = 5400;
constexpr int kDescriptionTop = 600;
constexpr int kDescriptionHeight = 2760;
constexpr int kRowHeight = 240;
constexpr int kStripLeft = 5280;
constexpr int kStripTop = 4140;
constexpr int kStripHeight = 495;
constexpr int kButtonWidth = 1095;
constexpr int kButtonHeight = 375;
// Centres a button in its place: (1200 - 1095) / 2 is 52 in whole twips.
constexpr int kButtonInset = (PiTest::kButtonPitch - kButtonWidth) / 2;
// Twelve places; the one at 4800 stays empty.
constexpr int kStripPlaces = 12;
constexpr std::uint32_t kPanelColour = 0x800000; // dark blue

// Where each button stands on the strip: finishing a row moves the strip
// to the next button's place.
constexpr int kBegin = 0;
// Each place is a multiple of kButtonPitch. As the opening has that same width, using a place as
// the scroll offset shows exactly its button.
constexpr int kInspectFirst = 1200;
constexpr int kNext1 = 2400;
constexpr int kLoadCad = 3600;
constexpr int kRunTest = 6000;
constexpr int kNext3 = 7200;
constexpr int kInspectThird = 8400;
constexpr int kNext4 = 9600;
constexpr int kNext5 = 10800;
constexpr int kInspectFourth = 12000;
// The twelfth place, 11 * 1200 = 13200. The strip is 12 * 1200 = 14400 wide, so its end and the
// right edge of this place coincide.
constexpr int kRunTest2 = 13200;

// Row n has the text at index n - 1. The array's size is kRows, so a new row needs a new text here
// as well as a button that finishes it.
const char* const kStepTexts[PiTest::kRows] = {
    "Inspect Board",
    "Rotate PCB 180 & Load ",
    "Load Rotated CAD File",
    "Inspect Board",
    "Run PI Test - note differences",
    "Copy Type Offsets",
    "Inspect Board",
    "Rotate PCB back 180 & Load ",
    "Load Original CAD File",
    "Inspect Rotated Board",
    "Re Run PI Test - note differences",
};

// A button of the strip: its place, and either a handler of its own or the
// common step action (finish a row, move to the next button's place).
struct StripButton
{
    // A pointer to the PiTest field, through which the constructor stores the button it makes for
    // this entry.
    QPushButton* PiTest::*member;
    const char* name;
    const char* caption;
    int offset;
    const char* procedure;
    // Null selects the common step action. When it is set, rowFinished and nextOffset are not
    // read, which is why those entries hold 0 for both.
    void (PiTest::*handler)();
    int rowFinished;
    int nextOffset;
};

// Together the entries finish rows 1 to 11 once each. Rows 3 and 4 do not appear, as
// cmdLoadCad_Click finishes both. Each nextOffset must be the place of the button for the next
// unfinished row, since nothing else brings that button into view.
const StripButton kStripButtons[] = {
    {&PiTest::cmdBegin, "cmdBegin", "Begin >>", kBegin, "cmdBegin_Click", &PiTest::cmdBegin_Click,
     0, 0},
    {&PiTest::cmdInspectFirst, "cmdInspectFirst", "Inspect", kInspectFirst, "cmdInspectFirst_Click",
     nullptr, 1, kNext1},
    {&PiTest::cmdNext1, "cmdNext1", "Done >>", kNext1, "cmdNext1_Click", nullptr, 2, kLoadCad},
    {&PiTest::cmdLoadCad, "cmdLoadCad", "Load >>", kLoadCad, "cmdLoadCad_Click",
     &PiTest::cmdLoadCad_Click, 0, 0},
    {&PiTest::cmdRunTest, "cmdRunTest", "Run Test", kRunTest, "cmdRunTest_Click", nullptr, 5,
     kNext3},
    {&PiTest::cmdNext3, "cmdNext3", "Done >>", kNext3, "cmdNext3_Click", nullptr, 6, kInspectThird},
    {&PiTest::cmdInspectThird, "cmdInspectThird", "Inspect", kInspectThird, "cmdInspectThird_Click",
     nullptr, 7, kNext4},
    {&PiTest::cmdNext4, "cmdNext4", "Done >>", kNext4, "cmdNext4_Click", nullptr, 8, kNext5},
    {&PiTest::cmdNext5, "cmdNext5", "Done >>", kNext5, "cmdNext5_Click", nullptr, 9,
     kInspectFourth},
    {&PiTest::cmdInspectFourth, "cmdInspectFourth", "Inspect", kInspectFourth,
     "cmdInspectFourth_Click", nullptr, 10, kRunTest2},
    // The last step: its tick, no pointer any more, the strip where it is.
    {&PiTest::cmdRunTest2, "cmdRunTest2", "Run Test", kRunTest2, "cmdRunTest2_Click", nullptr, 11,
     kRunTest2},
};

QLabel* Text(QWidget* parent, const char* name, const char* text, int top, int height)
{
    QLabel* label = PlaceNamed(new QLabel(QString::fromLatin1(text), parent), name, kTextLeft, top,
                               kTextWidth, height);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setStyleSheet(QStringLiteral("color: white"));
    return label;
}

// Puts a square picture on the line of its row and names it after the row: "Pointer" with row 3
// becomes "Pointer_3" at a top of 60 + 2 * 240 = 540, level with that row's text.
QLabel* RowPicture(QWidget* parent, const char* name, int row, int left, const QPixmap& picture)
{
    const QByteArray design = name + QByteArray("_") + QByteArray::number(row);
    QLabel* image = PlaceNamed(new QLabel(parent), design.constData(), left,
                               60 + (row - 1) * kRowHeight, kRowHeight, kRowHeight);
    image->setPixmap(picture);
    return image;
}

} // namespace

// The strip's buttons start as null because the loop over kStripButtons creates them further down;
// the other controls are made in the initialiser list, parents before their children.
PiTest::PiTest()
    : Form("PiTest"), SSPanel1(PlaceNamed(new Panel3D("SSPanel1", this), "SSPanel1", 0, 0,
                                          kWindowWidth, kPanelHeight)),
      Image2(PlaceNamed(new QLabel(SSPanel1), "Image2", 120, 120, 720, 720)),
      Label1(Text(SSPanel1, "Label1", "pi Test", 120, 360)),
      Label2(Text(SSPanel1, "Label2",
                  "This is a '180' degree test. A board is tested in normal orientation and then "
                  "rotated 180 degrees. The offsets are calculated with the pi_test program and "
                  "used to re-run the test. It is repeated and the results compared to the first "
                  "uncalibrated run. ",
                  kDescriptionTop, kDescriptionHeight)),
      Label3(Text(SSPanel1, "Label3",
                  "Note: The PIV test should be completed before the pi test is run.", 3480, 480)),
      pnlSteps(PlaceNamed(new Panel3D("pnlSteps", SSPanel1), "pnlSteps", kTextLeft, kDescriptionTop,
                          kTextWidth, kDescriptionHeight)),
      SSScroll1(PlaceNamed(new ScrollContainer("SSScroll1", this), "SSScroll1", kStripLeft,
                           kStripTop, kButtonPitch, kStripHeight)),
      cmdBegin(nullptr), cmdInspectFirst(nullptr), cmdNext1(nullptr), cmdLoadCad(nullptr),
      cmdRunTest(nullptr), cmdNext3(nullptr), cmdInspectThird(nullptr), cmdNext4(nullptr),
      cmdNext5(nullptr), cmdInspectFourth(nullptr), cmdRunTest2(nullptr),
      cmdCancel(PlaceNamed(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel",
                           kStripLeft + kButtonInset, kStripTop + kStripHeight + 45, kButtonWidth,
                           kButtonHeight))
{
    setWindowTitle(QStringLiteral("PI Test Wizard"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SizeTwips(*this, kWindowWidth, kWindowHeight);
    // Fixes the size just set in twips, so this has to come after SizeTwips.
    setFixedSize(size());

    SSPanel1->SetCaption(QString());
    SSPanel1->SetBackColour(kPanelColour);
    Image2->setPixmap(RotatedBoardPicture());
    Label1->setFont(WindowsFont(QStringLiteral("MS Sans Serif"), 12, true));

    pnlSteps->SetCaption(QString());
    pnlSteps->SetBackColour(kPanelColour);
    pnlSteps->SetBevel(Panel3D::Bevel::None);
    // The panel has the same place and size as the description, Label2, and stays hidden until
    // cmdBegin_Click so that the description can be read first.
    pnlSteps->hide();
    const QPixmap pointer = StepPointerPicture();
    const QPixmap tick = StepTickPicture();
    // The last row ends at 60 + 11 * 240 = 2700, inside the panel's height of 2760; a twelfth row
    // would not fit.
    for (int row = 1; row <= kRows; ++row)
    {
        const QByteArray name = "LblWizardSteps_" + QByteArray::number(row);
        QLabel* step =
            PlaceNamed(new QLabel(QString::fromLatin1(kStepTexts[row - 1]), pnlSteps),
                       name.constData(), 360, 60 + (row - 1) * kRowHeight, 4380, kRowHeight);
        step->setStyleSheet(QStringLiteral("color: white"));
        LblWizardSteps[row - 1] = step;
        Pointer[row - 1] = RowPicture(pnlSteps, "Pointer", row, 60, pointer);
        Image1[row - 1] = RowPicture(pnlSteps, "Image1", row, 4800, tick);
    }

    SSScroll1->SetStripSize(kStripPlaces * kButtonPitch, kStripHeight);
    for (const StripButton& button : kStripButtons)
    {
        QPushButton* made =
            PlaceNamed(new QPushButton(QString::fromLatin1(button.caption), &SSScroll1->Strip()),
                       button.name, button.offset + kButtonInset, 60, kButtonWidth, kButtonHeight);
        // Fills the public field named by the entry, which was null until now.
        this->*button.member = made;
        // The handler keeps a reference to the table entry, not a copy. That works because
        // kStripButtons lasts as long as the program; a table local to the constructor would be
        // gone by the first click.
        connect(made, &QPushButton::clicked, this,
                [this, &button]
                {
                    Guarded(button.procedure,
                            [&]
                            {
                                if (button.handler)
                                    (this->*button.handler)();
                                else
                                    FinishStep(button.procedure, button.rowFinished,
                                               button.nextOffset);
                            });
                });
    }
    connect(cmdCancel, &QPushButton::clicked, this,
            [this] { Guarded("cmdCancel_Click", [this] { cmdCancel_Click(); }); });
    SetCancelButton(cmdCancel);
}

void PiTest::Form_Load()
{
    TraceScope trace("PiTest::Form_Load", Procedure::Sub);
    // The pictures are made with their images already set, so all are hidden here and the list
    // starts without marks. The first pointer appears with cmdBegin_Click.
    for (int row = 1; row <= kRows; ++row)
    {
        PointerOf(row).hide();
        TickOf(row).hide();
    }
    SSScroll1->SetHorizontalOffset(kBegin);
    CheckForFiles();
}

// The wizard looks for no file; the step is kept where the load calls it.
void PiTest::CheckForFiles()
{
    TraceScope trace("PiTest::CheckForFiles", Procedure::Sub);
}

// The row must be 1 to kRows, as PointerOf and TickOf index their arrays unchecked. FinishRow(5,
// 7200), for example, moves the pointer from row 5 to row 6, ticks row 5 and brings cmdNext3 into
// view.
void PiTest::FinishRow(int row, int nextOffset)
{
    PointerOf(row).hide();
    // After row 11 there is no next pointer; PointerOf(12) would read past the end of the array.
    if (row < kRows)
        PointerOf(row + 1).show();
    TickOf(row).show();
    SSScroll1->SetHorizontalOffset(nextOffset);
}

void PiTest::FinishStep(const char* procedure, int row, int nextOffset)
{
    // The built name is a local declared before the trace, so its characters remain valid until
    // the trace has ended.
    const QByteArray name = "PiTest::" + QByteArray(procedure);
    TraceScope trace(name.constData(), Procedure::Sub);
    FinishRow(row, nextOffset);
}

void PiTest::cmdBegin_Click()
{
    TraceScope trace("PiTest::cmdBegin_Click", Procedure::Sub);
    pnlSteps->show();
    // The description is not hidden, so the step list has to lie on top of it.
    pnlSteps->raise();
    PointerOf(1).show();
    // Begin finishes no row, so it scrolls the strip itself instead of going through FinishRow.
    SSScroll1->SetHorizontalOffset(kInspectFirst);
}

// The file chosen is only the engineer's confirmation: it is not loaded.
void PiTest::cmdLoadCad_Click()
{
    TraceScope trace("PiTest::cmdLoadCad_Click", Procedure::Sub);
    OpenFileRequest request;
    request.title = QStringLiteral("Load Rotated CAD File");
    request.filter = QStringLiteral("Kyvora Board Files (*.plx)|*.plx");
    request.initialFolder = QStringLiteral("C:\\zqx\\cad");
    const std::optional<QString> chosen = FileDialogs().OpenFile(request);
    // A cancelled dialog or an empty name finishes nothing: the pointer stays at row 3 and the
    // Load button stays in view for another try.
    if (!chosen || chosen->isEmpty())
        return trace.Exit();
    // One click finishes two rows, because the strip has no button for row 4. The first call moves
    // the pointer to row 4, the second on to row 5; both name the same place, so the strip ends at
    // cmdRunTest.
    FinishRow(3, kRunTest);
    FinishRow(4, kRunTest);
}

void PiTest::cmdCancel_Click()
{
    TraceScope trace("PiTest::cmdCancel_Click", Procedure::Sub);
    Unload(UnloadMode::Code);
}

} // namespace gui
