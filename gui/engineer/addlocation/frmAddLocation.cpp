/*
 * Runs the window that adds one paste deposit to the board program at a given point.
 * InsertLocation must come first: it stores the point, loads the program's part numbers, locations
 * and shapes, and shows the window. The part buttons then work on those stored lists alone, while
 * cmdResize_Click has the display marked again with the entered size. A change of the selected
 * part looks up its device type and, like edits of the text boxes, re-evaluates the Insert button.
 * cmdInsert_Click checks the name, asks its questions, and only then hands the collected deposit
 * to the engine and unloads the window.
 */
#include "gui/engineer/addlocation/frmAddLocation.h"

#include "gui/dialogs/messagebox/MessageBox.h"
#include "gui/dialogs/utilities/FormMod.h"
#include "gui/engineer/client/EngineerClient.h"
#include "gui/runtime/controls/values/NumericBox.h"
#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/forms/CaptionSteps.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/services/MessageBoxFlags.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/client/StartupClient.h"
#include "gui/startup/general/LocaliseMod.h"

#include "Veskor/VeskorTypes.h"

#include <QKeyEvent>

#include <cmath>
#include <limits>

namespace gui
{

namespace
{

using namespace LocationNames;

// The nearest whole number, halves to the even neighbour, held to 32 bits.
int Whole(double value)
{
    constexpr double kLow = std::numeric_limits<std::int32_t>::min();
    constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
    // Without this test a NaN would come out as the highest int, because fmin and fmax drop a NaN
    // operand in favour of the other one.
    if (std::isnan(value))
        return 0;
    return static_cast<int>(std::fmax(kLow, std::fmin(kHigh, std::nearbyint(value))));
}

// This and the next helpers create a control that its parent owns and deletes, name it as given,
// and place it in twips at a height fixed per kind of control.
QLabel* Label(QWidget* parent, const char* name, const char* text, int left, int top, int width)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    PlaceTwips(*label, left, top, width, 255);
    return label;
}

QPushButton* Button(QWidget* parent, const char* name, const char* text, int left, int top,
                    int width)
{
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    button->setObjectName(QString::fromLatin1(name));
    PlaceTwips(*button, left, top, width, 375);
    return button;
}

QLineEdit* TextField(QWidget* parent, const char* name, int left, int top, int width)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    PlaceTwips(*box, left, top, width, 315);
    return box;
}

QComboBox* Combo(QWidget* parent, const char* name, bool editable, int left, int top, int width)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setEditable(editable);
    // Pressing Enter in an editable box must not add the typed text to the list, which holds only
    // what the code puts there.
    combo->setInsertPolicy(QComboBox::NoInsert);
    PlaceTwips(*combo, left, top, width, 315);
    return combo;
}

// Both limits are switched on, so the range is 0 to the maximum given: 30000 for the sizes, 100
// for the fill and 359 for the angle.
NumericBox* Number(QWidget* parent, const char* name, double maximum, int left, int top, int width)
{
    auto* box = new NumericBox(name, parent);
    box->SetMinimumEnabled(true);
    box->SetMaximumEnabled(true);
    box->SetMinimum(0);
    box->SetMaximum(maximum);
    PlaceTwips(*box, left, top, width, 315);
    return box;
}

// A disabled text box painted in the button face colour.
void FilledByWindow(QLineEdit& box)
{
    // Disabling comes first because the palette then read has the disabled colour group as its
    // current one, so the button colour copied below is the one that group uses.
    box.setEnabled(false);
    QPalette palette = box.palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    box.setPalette(palette);
}

// What a box accepts besides letters and digits, and the case its letters take. The extra
// characters are string literals, so the pointer stays valid.
struct KeyRule
{
    const char* extra;
    LetterCase letterCase;
};

} // namespace

// The initialisers run in the order the members are declared. Frame1 must stay declared before the
// controls placed in it, since they take it as their parent.
frmAddLocation::frmAddLocation()
    : Form("frmAddLocation"), Frame1(new QGroupBox(QStringLiteral("Find Part Number"), this)),
      lblTitle(Label(Frame1, "lblTitle", "", 120, 240, 4560)),
      lblX(Label(Frame1, "lblX", "X", 120, 960, 240)),
      lblY(Label(Frame1, "lblY", "Y", 1560, 960, 240)),
      lblFill(Label(Frame1, "lblFill", "Fill", 3000, 960, 360)),
      ctlX(Number(Frame1, "ctlX", 30000, 360, 930, 1020)),
      ctlY(Number(Frame1, "ctlY", 30000, 1800, 930, 1020)),
      ctlFill(Number(Frame1, "ctlFill", 100, 3480, 930, 1020)),
      cmdResize(Button(Frame1, "cmdResize", "&Resize", 120, 1440, 1455)),
      cmdCreatePart(Button(Frame1, "cmdCreatePart", "&Make Part", 1680, 1440, 1455)),
      cmdGetPartNo(Button(Frame1, "cmdGetPartNo", "&Get Part", 3240, 1440, 1455)),
      lblRefDes_1(Label(this, "lblRefDes_1", "Deposit Name", 120, 2190, 1800)),
      txtRefDes(TextField(this, "txtRefDes", 2040, 2160, 2880)),
      lblPart(Label(this, "lblPart", "Part Number", 120, 2610, 1800)),
      cboPart(Combo(this, "cboPart", false, 2040, 2580, 2880)),
      lblShape(Label(this, "lblShape", "Shape", 120, 3030, 1800)),
      cboShape(Combo(this, "cboShape", true, 2040, 3000, 2880)),
      lblDeviceType(Label(this, "lblDeviceType", "Device Type", 120, 3450, 1800)),
      txtDeviceType(TextField(this, "txtDeviceType", 2040, 3420, 2880)),
      lblAngle(Label(this, "lblAngle", "Orientation", 120, 3870, 1080)),
      ctlAngle(Number(this, "ctlAngle", 359, 1200, 3840, 840)),
      lblFeeder(Label(this, "lblFeeder", "Placement m/c", 2160, 3870, 1200)),
      txtFeeder(TextField(this, "txtFeeder", 3360, 3840, 1560)), fraSep(new QFrame(this)),
      cmdInsert(Button(this, "cmdInsert", "&Insert", 1320, 4440, 1560)),
      CmdCancel(Button(this, "CmdCancel", "Cancel", 3000, 4440, 1560)),
      lblAlgorithm(Label(this, "lblAlgorithm", "", 120, 4920, 1800)),
      cboAlgorithm(Combo(this, "cboAlgorithm", false, 2040, 4920, 2880))
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    SizeTwips(*this, 5130, 5010);
    // Fixes the size just set, so this must follow SizeTwips.
    setFixedSize(size());
    Frame1->setObjectName(QStringLiteral("Frame1"));
    PlaceTwips(*Frame1, 120, 60, 4890, 1935);
    lblTitle->setWordWrap(true);
    // Label gave the title the height of one line; the wrapped text needs this taller place.
    PlaceTwips(*lblTitle, 120, 240, 4560, 615);
    cboShape->setEditText(QStringLiteral("SHAPE"));
    // The pad's size is in micrometres and its fill in percent, as the part
    // number encodes them: each box shows its unit after the number.
    ctlX->setSuffix(QStringLiteral(" um"));
    ctlY->setSuffix(QStringLiteral(" um"));
    ctlFill->setSuffix(QStringLiteral(" %"));
    txtDeviceType->setToolTip(QStringLiteral("Enter the device type here"));
    FilledByWindow(*txtDeviceType);
    txtRefDes->setMaxLength(12);
    txtFeeder->setMaxLength(12);
    // Set before the signals are connected further down, so this first text does not run
    // UpdateInsertButton.
    txtFeeder->setText(QStringLiteral("qm-6"));
    FilledByWindow(*txtFeeder);
    fraSep->setObjectName(QStringLiteral("fraSep"));
    fraSep->setFrameShape(QFrame::HLine);
    fraSep->setFrameShadow(QFrame::Sunken);
    PlaceTwips(*fraSep, 120, 4290, 4890, 30);
    cmdInsert->setDefault(true);
    // Insert stays off until UpdateInsertButton finds the name, part and machine boxes all filled.
    cmdInsert->setEnabled(false);
    SetCancelButton(CmdCancel);
    // These two controls lie at the lower edge of the window, outside the layout the user sees;
    // disabling them as well keeps them out of keyboard use.
    for (QWidget* hidden :
         {static_cast<QWidget*>(lblAlgorithm), static_cast<QWidget*>(cboAlgorithm)})
    {
        hidden->hide();
        hidden->setEnabled(false);
    }
    for (QObject* filtered :
         {static_cast<QObject*>(txtRefDes), static_cast<QObject*>(cboPart),
          static_cast<QObject*>(cboShape->lineEdit()), static_cast<QObject*>(txtFeeder)})
        filtered->installEventFilter(this);

    // Connects a button to a member function run inside Guarded under the given procedure name.
    // The inner lambda copies its captures because it outlives this constructor, where the
    // parameters end with each call.
    const auto on =
        [this](QPushButton* button, const char* procedure, void (frmAddLocation::*run)())
    {
        connect(button, &QPushButton::clicked, this,
                [this, procedure, run] { Guarded(procedure, [this, run] { (this->*run)(); }); });
    };
    on(cmdGetPartNo, "cmdGetPartNo_Click", &frmAddLocation::cmdGetPartNo_Click);
    on(cmdCreatePart, "cmdCreatePart_Click", &frmAddLocation::cmdCreatePart_Click);
    on(cmdResize, "cmdResize_Click", &frmAddLocation::cmdResize_Click);
    on(cmdInsert, "cmdInsert_Click", &frmAddLocation::cmdInsert_Click);
    on(CmdCancel, "CmdCancel_Click", &frmAddLocation::CmdCancel_Click);
    // A pick from the list and a selection made in code alike.
    connect(cboPart, &QComboBox::currentIndexChanged, this,
            [this] { Guarded("cboPart_Click", [this] { cboPart_Change(); }); });
    connect(txtRefDes, &QLineEdit::textChanged, this, [this] { UpdateInsertButton(); });
    connect(cboShape, &QComboBox::editTextChanged, this, [this] { UpdateInsertButton(); });
    connect(txtFeeder, &QLineEdit::textChanged, this, [this] { UpdateInsertButton(); });
}

void frmAddLocation::Form_Load()
{
    resAddLocation::Resources_frmAddLocation(*this, languageOffset);
}

bool frmAddLocation::eventFilter(QObject* watched, QEvent* event)
{
    // Selecting the whole text is queued so that it runs after the event now in progress. On a
    // mouse click the press would otherwise set the cursor afterwards and drop the selection.
    if (event->type() == QEvent::FocusIn)
    {
        if (auto* box = qobject_cast<QLineEdit*>(watched); box == txtRefDes || box == txtFeeder)
            QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Keys without a single printable character, such as arrows, Backspace and Ctrl combinations,
    // go on unfiltered. Pasting therefore also gets past this filter, and cmdInsert_Click has to
    // check the name again.
    if (key->text().size() != 1 || key->text()[0].unicode() < 32)
        return false;
    // The starting rule is the one for txtFeeder, which has no branch of its own below.
    KeyRule rule{"_-", LetterCase::Keep};
    if (watched == txtRefDes)
        rule = {"-", LetterCase::Lower};
    else if (watched == cboPart)
        rule = {".-_/", LetterCase::Upper};
    else if (watched == cboShape->lineEdit())
        rule = {"_-.", LetterCase::Upper};
    const QChar typed = key->text()[0];
    const QChar kept = FilterKey(typed, QString::fromLatin1(rule.extra), rule.letterCase);
    // Returning true swallows the key, so a refused character never reaches the box.
    if (kept.isNull())
        return true;
    if (kept == typed)
        return false;
    // A letter changed in case goes in as if typed so.
    if (auto* box = qobject_cast<QLineEdit*>(watched))
        box->insert(QString(kept));
    return true;
}

void frmAddLocation::InsertLocation(QWidget* owner, float x, float y)
{
    // Everything from an earlier point is dropped before the engine is asked, so the lists never
    // mix two board programs. Clearing cboPart also runs its change handler, which finds no part
    // and turns Insert off.
    storedLocations_.clear();
    storedShapes_.clear();
    storedPartNumbers_.clear();
    cboPart->clear();
    cboShape->clear();
    insertX_ = x;
    insertY_ = y;
    // The engine is given whole coordinates, both for the mark here and for the later insert, so
    // the two agree. A half goes to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
    wholeX_ = Whole(x);
    wholeY_ = Whole(y);
    const EngineerClient engine;
    storedPartNumbers_ = engine.PartNumbers(kyvAll);
    // A board program without part numbers starts with zero sizes.
    const PadSize size =
        storedPartNumbers_.isEmpty() ? PadSize{} : DecodePartNumber(storedPartNumbers_.front());
    engine.MarkInsertLocation(wholeX_, wholeY_, size.x, size.y, 0);
    ctlX->SetValue(size.x);
    ctlY->SetValue(size.y);
    ctlFill->SetValue(size.fill);
    // Prefixes are removed here so that a new name can be compared with the stored ones whichever
    // panel they lie on.
    storedLocations_ = StripPanelPrefixes(engine.Locations(kyvAll));
    storedShapes_ = engine.Shapes(kyvAll);
    cboPart->addItems(storedPartNumbers_);
    cboShape->addItems(storedShapes_);
    // Adding to the empty list selected its first entry, whose lookup
    // filled the device type.
    cboShape->setCurrentIndex(storedShapes_.isEmpty() ? -1 : 0);
    if (storedShapes_.isEmpty())
        cboShape->setEditText(QString());
    ShowModeless(owner);
}

PadSize frmAddLocation::EnteredSize() const
{
    // Rounding to whole numbers lets the result be compared directly with the sizes decoded from
    // part numbers.
    return {Whole(ctlX->Value()), Whole(ctlY->Value()), Whole(ctlFill->Value())};
}

void frmAddLocation::cmdGetPartNo_Click()
{
    const PadSize entered = EnteredSize();
    // The old device type goes too, so that it cannot stand beside a part it does not belong to.
    // The first match added below looks up its own.
    cboPart->clear();
    txtDeviceType->clear();
    constexpr int kNear = 200;
    for (const QString& partNumber : storedPartNumbers_)
    {
        const PadSize stored = DecodePartNumber(partNumber);
        // Both sizes must lie within 200, limits included, and the fill is not compared. For an
        // entered 300 by 80, a stored 120 by 80 is listed (difference 180), but 99 by 80 is not
        // (201). A number that decodes to 0 by 0 appears for entered sizes up to 200.
        if (std::abs(stored.x - entered.x) <= kNear && std::abs(stored.y - entered.y) <= kNear)
            cboPart->addItem(partNumber);
    }
    if (cboPart->count() > 0)
        return; // the first added is selected, its lookup done
    constexpr int kNoPartNearby = 1936;
    AskText(kNoPartNearby, box::kInformation);
}

void frmAddLocation::cmdCreatePart_Click()
{
    const PadSize entered = EnteredSize();
    // Unlike the search for similar parts, this needs X, Y and fill all equal, so the same pad
    // with another fill counts as a new part.
    for (const QString& partNumber : storedPartNumbers_)
        if (DecodePartNumber(partNumber) == entered)
        {
            constexpr int kPartExists = 1937;
            AskText(kPartExists, box::kInformation);
            return;
        }
    cboPart->clear();
    cboPart->addItem(MakePartNumber(entered)); // selected, looked up
    // This must follow addItem, whose lookup may write a device type of its own; the one made from
    // the size is to win. Sizes 1500 and 75 with fill 100 give "P1500X0075F100" and
    // "pa_1500x0075f100". Nothing is stored yet: the part goes to the engine only with the insert.
    txtDeviceType->setText(MakeDeviceType(entered));
}

void frmAddLocation::cmdResize_Click()
{
    const PadSize entered = EnteredSize();
    const int angle = Whole(ctlAngle->Value());
    StartupClient().ClearDisplay();
    EngineerClient().GotoView(0);
    // The mark comes last, after the display is cleared and the view changed. It keeps the point
    // given to InsertLocation and takes size and angle from the boxes.
    EngineerClient().MarkInsertLocation(wholeX_, wholeY_, entered.x, entered.y, angle);
}

void frmAddLocation::LookUpDeviceType()
{
    const QString partNumber = cboPart->currentText().trimmed();
    if (partNumber.isEmpty())
        return;
    const QString type = StartupClient().AssignedDeviceType(partNumber);
    // A part with no assigned type leaves the box as it is, so callers that want no leftover text
    // clear it beforehand.
    if (!type.isEmpty())
        txtDeviceType->setText(type);
}

void frmAddLocation::cboPart_Click()
{
    LookUpDeviceType();
}

void frmAddLocation::cboPart_Change()
{
    LookUpDeviceType();
    UpdateInsertButton();
}

void frmAddLocation::UpdateInsertButton()
{
    // Blanks alone count as empty. The shape and device type are not required, and the name's form
    // is checked only on Insert.
    cmdInsert->setEnabled(!txtRefDes->text().trimmed().isEmpty() &&
                          !cboPart->currentText().trimmed().isEmpty() &&
                          !txtFeeder->text().trimmed().isEmpty());
}

int frmAddLocation::Ask(const QString& prompt, int buttons) const
{
    QString key;
    return sharedMessageBox().MsgBoxEx(prompt, buttons, windowTitle(), QString(), 0, key, 0,
                                       nullptr, QString());
}

int frmAddLocation::AskText(int id, int buttons) const
{
    return Ask(TextOrEmpty(id), buttons);
}

void frmAddLocation::cmdInsert_Click()
{
    if (!IsValidLocationName(txtRefDes->text()))
    {
        constexpr int kBadName = 868;
        AskText(kBadName, box::kInformation);
        return;
    }
    // The panel count is read once and serves both the form of the name and the later question
    // about all panels.
    const StartupClient startup;
    const int panels = startup.CountPanels();
    const QString name = MakeLocationName(txtRefDes->text(), panels, storedLocations_);
    // The finished name is compared, not the typed one, and case is ignored: "R5" clashes with a
    // stored "r5".
    if (IsInList(name, storedLocations_))
    {
        constexpr int kNameInCad = 1927;
        AskText(kNameInCad, box::kInformation);
        return;
    }
    constexpr int kNewPartNumber = 1928;
    // A part number not yet stored, such as one from cmdCreatePart_Click, needs the user's
    // consent; No returns to the open window with the entries kept.
    if (!IsInList(cboPart->currentText(), storedPartNumbers_) &&
        AskText(kNewPartNumber, box::kQuestion + box::kYesNo) == box::kNo)
        return;
    EngineerClient::NewDeposit deposit;
    deposit.x = wholeX_;
    deposit.y = wholeY_;
    deposit.partNumber = cboPart->currentText().toUpper();
    deposit.shape = cboShape->currentText().trimmed().toUpper();
    deposit.orientation = Whole(ctlAngle->Value());
    deposit.feeder = txtFeeder->text().trimmed();
    deposit.name = name;
    const bool oLine = startup.IsOLineCad();
    constexpr int kAddDeposit = 1795;
    constexpr int kAllBoards = 1796;
    // The confirmation gains a second line when the insert will apply to all boards, because no
    // panel question follows in that case.
    QString confirm = TextOrEmpty(kAddDeposit);
    if (oLine)
        confirm += QStringLiteral("\r\n") + TextOrEmpty(kAllBoards);
    if (Ask(confirm, box::kQuestion + box::kYesNo) != box::kYes)
        return;
    // With IsOLineCad true the deposit goes to all panels without asking. Otherwise a single panel
    // leaves this false, and on two or more the user decides: Yes for all panels, No for one.
    deposit.allPanels = oLine;
    if (panels >= 2 && !oLine)
    {
        const QString question = TextOrEmpty(1751) + QStringLiteral("\r\n") + TextOrEmpty(1753) +
                                 QStringLiteral("\r\n") + TextOrEmpty(1773);
        const int answer = Ask(question, box::kQuestion + box::kYesNoCancel);
        // Any answer other than Yes or No gives up the whole insert, as Cancel does, and leaves
        // the window open.
        if (answer == box::kCancel || (answer != box::kYes && answer != box::kNo))
            return;
        deposit.allPanels = answer == box::kYes;
    }
    // Set only after the last question, so an insert given up earlier leaves the flag as it was.
    remakePending = true;
    deposit.deviceType = txtDeviceType->text();
    // Compares the upper-case number letter for letter with the stored ones, whereas the question
    // above ignored case and outer blanks.
    deposit.createPart = !storedPartNumbers_.contains(deposit.partNumber, Qt::CaseSensitive);
    EngineerClient().InsertRefDes(deposit);
    // The deposit already holds copies of all that was read from the controls, and nothing below
    // this line uses the window's members.
    Unload(UnloadMode::Code);
    // The engineering window may be gone by now, so it is looked up by name and gets the focus
    // only if it is found.
    if (FormMod::IsFormLoaded(QStringLiteral("frmEngineer")))
        if (Form* engineer = FormRegistry::Find(QStringLiteral("frmEngineer")))
            engineer->setFocus();
}

void frmAddLocation::CmdCancel_Click()
{
    // An insert leaves the window without this call; among the handlers here only Cancel makes it.
    StartupClient().Snap();
    Unload(UnloadMode::Code);
}

namespace resAddLocation
{

void Resources_frmAddLocation(frmAddLocation& form, int languageOffset)
{
    TraceScope trace("resAddLocation::Resources_frmAddLocation", Procedure::Sub,
                     "Entering with parameters (%)", languageOffset);
    SkipOnError([&form] { LocaliseMod::SetLocalisedFormFont(form); });
    // Labels and buttons share no text setter in a common base class, but both have the "text"
    // property, so one helper serves both. The returned lambda copies the pointer, as the
    // parameter ends with this call.
    const auto caption = [](QWidget* control)
    { return [control](const QString& text) { control->setProperty("text", text); }; };
    const auto tip = [](QWidget* control)
    { return [control](const QString& text) { control->setToolTip(text); }; };
    // Each step pairs a text number with the setter that receives the text. A new caption or tool
    // tip needs one more line here.
    TextStep(1929, [&form](const QString& text) { form.setWindowTitle(text); });
    TextStep(1930, caption(form.lblTitle));
    TextStep(1931, caption(form.lblRefDes_1));
    TextStep(473, caption(form.lblPart));
    TextStep(586, caption(form.lblShape));
    TextStep(3, caption(form.lblDeviceType));
    TextStep(812, caption(form.lblAngle));
    TextStep(1933, caption(form.lblFeeder));
    TextStep(1893, caption(form.lblAlgorithm));
    TextStep(1932, caption(form.cmdInsert));
    TextStep(147, caption(form.CmdCancel));
    TextStep(1940, tip(form.txtRefDes));
    TextStep(1941, tip(form.cboPart));
    TextStep(1942, tip(form.cboShape));
    TextStep(1943, tip(form.ctlAngle));
    TextStep(1944, tip(form.txtFeeder));
    TextStep(1945, tip(form.ctlX));
    TextStep(1946, tip(form.ctlY));
    TextStep(1947, tip(form.ctlFill));
    TextStep(1948, tip(form.cmdResize));
    TextStep(1949, tip(form.cmdGetPartNo));
    TextStep(1950, tip(form.cmdCreatePart));
    TextStep(31, tip(form.CmdCancel));
    TextStep(1163, tip(form.cmdInsert));
}

} // namespace resAddLocation

} // namespace gui
