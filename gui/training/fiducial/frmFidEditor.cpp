/*
 * Builds the fiducial editor window in code and moves the search parameters between its boxes and
 * the engine. Loading installs the seam, sets the captions, shows the window and reads the current
 * alternative; the change flag is cleared after that read, because filling the boxes raises change
 * notifications. A successful read is what permits a later save: the read flag is switched
 * together with the enabled state of the controls and tested before anything is written. Unloading
 * offers to save a pending change and removes the seam last.
 */
#include "gui/training/fiducial/frmFidEditor.h"

#include "gui/dialogs/messagebox/MessageBox.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/services/MessageBoxFlags.h"
#include "gui/runtime/services/Services.h"
#include "gui/runtime/text/Conversions.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceLog.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/stage/DisplayHelpers.h"
#include "gui/training/client/FiducialClient.h"
#include "gui/training/fiducial/resFidEditor.h"

#include "Veskor/VeskorTypes.h"

#include <QEvent>
#include <QLineEdit>
#include <QScreen>

#include <algorithm>

namespace gui
{

namespace
{

// The laid-out window (twips).
constexpr int kWindowWidth = 3780;
// The bottom controls are counted back from this height: the strip starts at 7770 twips and the
// status bar at 8070. The constructor makes the window 420 twips shorter, 8370, which is exactly
// where the status bar ends.
constexpr int kWindowHeight = 8790;

// Each box: its row label's place, its column and its limits. Boxes of one
// row share the label.
struct BoxLayout
{
    int top;
    bool yColumn;
    int upperLimit;
    bool lowerLimitOn;
};
constexpr int kRow = 330;
// The top of row 0. Row 6 holds the Colour heading and no box, which is why no entry below uses 6
// * kRow.
constexpr int kFirstRow = 420;
// The index ties this table to the engine: box i shows and saves element i of the parameter set,
// and the tool tip list in the caption procedure follows the same order. Swapping two entries
// would swap two parameters; to move a box on the screen, change its row factor. Box 9, for
// example, sits at 420 + 5 * 330 = 2070 twips.
constexpr std::array<BoxLayout, frmFidEditor::kBoxCount> kBoxes = {{
    {kFirstRow, false, 5000, true},             // 0 template X
    {kFirstRow, true, 5000, true},              // 1 template Y
    {kFirstRow + kRow, false, 3750, true},      // 2 inner radius X
    {kFirstRow + kRow, true, 3750, true},       // 3 inner radius Y
    {kFirstRow + 2 * kRow, false, 3750, true},  // 4 outer radius X
    {kFirstRow + 2 * kRow, true, 3750, true},   // 5 outer radius Y
    {kFirstRow + 7 * kRow, false, 1000, true},  // 6 background
    {kFirstRow + 8 * kRow, false, 1000, true},  // 7 middle
    {kFirstRow + 9 * kRow, false, 1000, true},  // 8 foreground
    {kFirstRow + 5 * kRow, false, 2500, true},  // 9 inner DC
    {kFirstRow + 4 * kRow, false, 7500, false}, // 10 view offset X
    {kFirstRow + 4 * kRow, true, 7500, false},  // 11 view offset Y
    {kFirstRow + 3 * kRow, false, 75000, true}, // 12 search area X
    {kFirstRow + 3 * kRow, true, 75000, true},  // 13 search area Y
    {kFirstRow + 10 * kRow, false, 1000, true}, // 14 presence threshold
}};
constexpr int kLabelLeft = 60;
constexpr int kLabelWidth = 1800;
constexpr int kXLeft = 1875;
constexpr int kYLeft = 2820;
constexpr int kBoxWidth = 870;
constexpr int kBoxHeight = 315;

// The type options' places in the type frame: left column Ellipse, Square,
// horizontal bow tie; right column Cross, Diamond, vertical bow tie.
struct OptionPlace
{
    int left;
    int top;
};
// Indexed by the type number saved to the engine, not by screen order: type 2 (Diamond) stands
// below type 3 (Cross). Places are relative to the frame.
constexpr std::array<OptionPlace, frmFidEditor::kTypeCount> kOptions = {
    {{120, 240}, {120, 600}, {1860, 600}, {1860, 240}, {120, 960}, {1860, 960}}};

// Engine states in which the fiducial object refuses every request (its
// outputs then stay untouched): a read would show zeros.
constexpr int kRefusingStates = kyvErrorInMachine | kyvMachineInUse | kyvEmergencyStop;

// The plain box of a failed parameter read or write.
void ShowParameterFailure(const char* procedure, const RuntimeError& error)
{
    Dialogs().StandardBox(
        {QStringLiteral("frmFidEditor:") + QLatin1String(procedure) + u'\r' + error.Description(),
         0, QString(), QString(), 0});
}

// Names and places a new widget and hands back the same pointer in its own type, so that creation
// and layout fit in one expression. The parent given at creation owns the widget, and the twips
// are relative to that parent.
template <class Widget>
Widget* Placed(Widget* widget, const QString& name, int left, int top, int width, int height)
{
    widget->setObjectName(name);
    PlaceTwips(*widget, left, top, width, height);
    return widget;
}

QLabel* Label(QWidget* parent, const char* name, const char* text, int left, int top,
              int width = kLabelWidth)
{
    return Placed(new QLabel(QString::fromLatin1(text), parent), QString::fromLatin1(name), left,
                  top, width, kBoxHeight);
}

PictureButton* Button(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    return Placed(new PictureButton(name, parent), QString::fromLatin1(name), left, top, width,
                  height);
}

} // namespace

frmFidEditor::frmFidEditor() : Form("frmFidEditor")
{
    setWindowTitle(QStringLiteral("Global Fiducials"));
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setWindowFlag(Qt::Tool, true);

    lblXAxis = Label(this, "lblXAxis", "X Axis", kXLeft, 120, kBoxWidth);
    lblYAxis = Label(this, "lblYAxis", "Y Axis", kYLeft, 120, kBoxWidth);
    lblTemplate = Label(this, "lblTemplate", "Template", kLabelLeft, kBoxes[0].top);
    lblInnerRadius = Label(this, "lblInnerRadius", "Inner Radius", kLabelLeft, kBoxes[2].top);
    lblOuterRadius = Label(this, "lblOuterRadius", "Outer Radius", kLabelLeft, kBoxes[4].top);
    lblSearchLength = Label(this, "lblSearchLength", "Search Area", kLabelLeft, kBoxes[12].top);
    lblViewOffset = Label(this, "lblViewOffset", "View Offset", kLabelLeft, kBoxes[10].top);
    lblInnerDC = Label(this, "lblInnerDC", "Inner  DC", kLabelLeft, kBoxes[9].top);
    lblColour = Label(this, "lblColour", "Colour:", kLabelLeft, kFirstRow + 6 * kRow);
    lblBackGround = Label(this, "lblBackGround", "Background", kLabelLeft, kBoxes[6].top);
    lblMiddle = Label(this, "lblMiddle", "Middle", kLabelLeft, kBoxes[7].top);
    lblForeGround = Label(this, "lblForeGround", "Foreground", kLabelLeft, kBoxes[8].top);
    lblBadCorrValue =
        Label(this, "lblBadCorrValue", "Presence Threshold", kLabelLeft, kBoxes[14].top);

    for (int i = 0; i < kBoxCount; ++i)
    {
        const BoxLayout& place = kBoxes[static_cast<std::size_t>(i)];
        const QString name = QStringLiteral("prmFiducial_%1").arg(i);
        auto* box = Placed(new NumericBox(name.toLatin1().constData(), this), name,
                           place.yColumn ? kYLeft : kXLeft, place.top, kBoxWidth, kBoxHeight);
        box->setStyleSheet(QStringLiteral("background-color: white"));
        box->SetMaximum(place.upperLimit);
        box->SetMaximumEnabled(true);
        box->SetMinimumEnabled(place.lowerLimitOn);
        box->OnChange([this, i] { Guarded("prmFiducial_Change", [&] { prmFiducial_Change(i); }); });
        // The focus can land on the box or on the line edit inside it, so both are watched;
        // eventFilter maps either one back to the box's index.
        box->installEventFilter(this);
        if (auto* edit = box->findChild<QLineEdit*>())
            edit->installEventFilter(this);
        prmFiducial[static_cast<std::size_t>(i)] = box;
    }

    // Clears rows 0 to 10: 420 + 11 * 330 + 90 = 4140 twips. The alternates frame (5520) and the
    // button row (6420) are chained from this value, so they move with it.
    const int typeTop = kFirstRow + 11 * kRow + 90;
    Frame1 = Placed(new QGroupBox(QStringLiteral("Options"), this), QStringLiteral("Frame1"), 120,
                    typeTop, 3540, 1320);
    for (int k = 0; k < kTypeCount; ++k)
    {
        const OptionPlace& place = kOptions[static_cast<std::size_t>(k)];
        const QString name = QStringLiteral("optfidtype_%1").arg(k);
        // The options share Frame1 as their parent, which makes Qt treat them as one exclusive
        // group.
        auto* option = Placed(new QRadioButton(Frame1), name, place.left, place.top, 1600, 315);
        // Qt emits clicked for the user's choice but not for setChecked, so showing a type that
        // was read does not run optfidtype_Click.
        connect(option, &QRadioButton::clicked, this,
                [this, k] { Guarded("optfidtype_Click", [&] { optfidtype_Click(k); }); });
        optfidtype[static_cast<std::size_t>(k)] = option;
    }
    const char* const designTypes[] = {"Ellipse", "Square", "Diamond", "Cross", "", ""};
    for (int k = 0; k < kTypeCount; ++k)
        optfidtype[static_cast<std::size_t>(k)]->setText(QString::fromLatin1(designTypes[k]));
    optfidtype[0]->setChecked(true);

    const int alternativesTop = typeTop + 1380;
    AlternativesFrame =
        Placed(new QGroupBox(QStringLiteral("Alternates"), this),
               QStringLiteral("AlternativesFrame"), 120, alternativesTop, 3540, 840);
    cmdInsertAlternative = Button(AlternativesFrame, "cmdInsertAlternative", 180, 300, 720, 450);
    cmdDeleteAlternative = Button(AlternativesFrame, "cmdDeleteAlternative", 1020, 300, 720, 450);
    cmdPreviousAlternative =
        Button(AlternativesFrame, "cmdPreviousAlternative", 1860, 300, 720, 450);
    cmdNextAlternative = Button(AlternativesFrame, "cmdNextAlternative", 2700, 300, 720, 450);
    cmdInsertAlternative->setText(QStringLiteral("+"));
    cmdDeleteAlternative->setText(QStringLiteral("-"));

    const int buttonsTop = alternativesTop + 900;
    cmdReleaseFromFid = Button(this, "cmdReleaseFromFid", 60, buttonsTop, 1770, 600);
    cmdInspectAlts = Button(this, "cmdInspectAlts", 1950, buttonsTop, 1770, 600);
    // Beyond the window's right edge: the command is there, not in view.
    cmdAutoTrainFids = Button(this, "cmdAutoTrainFids", 4110, buttonsTop, 1770, 600);
    cmdReleaseFromFid->setText(QStringLiteral("Inspect"));
    cmdInspectAlts->setText(QStringLiteral("Inspect Alts"));
    cmdAutoTrainFids->setText(QStringLiteral("Autotrain"));

    // Lies hidden between the buttons and the strip, from 7050 to 7650 twips, until
    // ShowParametersRead brings it up for a refused read.
    lblNotReadNotice = Placed(new QLabel(this), QStringLiteral("lblNotReadNotice"), 120,
                              buttonsTop + 630, 3540, 600);
    lblNotReadNotice->setWordWrap(true);
    lblNotReadNotice->hide();

    SmartUI1 = Placed(new InspectionValueStrip("SmartUI1", this), QStringLiteral("SmartUI1"), 0,
                      kWindowHeight - 1020, kWindowWidth, 300);
    // The order of adding gives the positions: the caption procedure addresses Name as item 1 and
    // Score as item 2.
    SmartUI1->AddItem(QStringLiteral("Name"));
    SmartUI1->AddItem(QStringLiteral("Score"));
    StretchStatusBar =
        Placed(new StatusBarControl("StretchStatusBar", this), QStringLiteral("StretchStatusBar"),
               0, kWindowHeight - 720, kWindowWidth, 300);
    // The two panels fill the bar: 1950 + 1830 = 3780 twips, the window's width.
    StretchStatusBar->AddPanel(QStringLiteral("Stretch"), QString(), TwipsToPixels(1950));
    StretchStatusBar->AddPanel(QStringLiteral("Values"), QString(), TwipsToPixels(1830));
    StretchStatusBar->SetText(1, QStringLiteral("Stretch Values U & V"));

    setFixedSize(TwipsToPixels(kWindowWidth), TwipsToPixels(kWindowHeight - 420));

    // Takes the handler as a member pointer so that one lambda serves the seven buttons. The
    // connected slot copies procedure and handler, since it runs after this constructor has
    // returned.
    const auto connectClick =
        [this](PictureButton* button, const char* procedure, void (frmFidEditor::*handler)())
    {
        connect(button, &QPushButton::clicked, this,
                [this, procedure, handler] { Guarded(procedure, [&] { (this->*handler)(); }); });
    };
    connectClick(cmdNextAlternative, "cmdNextAlternative_Click",
                 &frmFidEditor::cmdNextAlternative_Click);
    connectClick(cmdPreviousAlternative, "cmdPreviousAlternative_Click",
                 &frmFidEditor::cmdPreviousAlternative_Click);
    connectClick(cmdInsertAlternative, "cmdInsertAlternative_Click",
                 &frmFidEditor::cmdInsertAlternative_Click);
    connectClick(cmdDeleteAlternative, "cmdDeleteAlternative_Click",
                 &frmFidEditor::cmdDeleteAlternative_Click);
    connectClick(cmdInspectAlts, "cmdInspectAlts_Click", &frmFidEditor::cmdInspectAlts_Click);
    connectClick(cmdReleaseFromFid, "cmdReleaseFromFid_Click",
                 &frmFidEditor::cmdReleaseFromFid_Click);
    connectClick(cmdAutoTrainFids, "cmdAutoTrainFids_Click", &frmFidEditor::cmdAutoTrainFids_Click);
}

// Turns a focus change into prmFiducial_GotFocus for the box concerned. The event is observed, not
// consumed: the base class still decides the result.
bool frmFidEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn)
        for (int i = 0; i < kBoxCount; ++i)
        {
            NumericBox* box = prmFiducial[static_cast<std::size_t>(i)];
            if (watched == box || watched->parent() == box)
            {
                Guarded("prmFiducial_GotFocus", [&] { prmFiducial_GotFocus(i); });
                break;
            }
        }
    return Form::eventFilter(watched, event);
}

void frmFidEditor::Form_Load()
{
    TraceScope trace("frmFidEditor::Form_Load", Procedure::Sub);
    seam_ = SeamOf<FiducialEditorLink>().Install(*this);
    resFidEditor::Resources_frmFidEditor(*this, languageOffset);
    ShowModeless(owner_ ? owner_.data() : LoadedInstance<frmEngineer>());
    // Has to follow the showing, because it works from the parent window and from the frame size,
    // title bar included.
    PlaceBesideOwner();
    GetFiducialParameters();
    // Filling the boxes raised their change notifications.
    bParamsChanged = false;
    bReleased = false;
    GotoCurrentFiducial();
    UpdateFidStretchValues();
}

// Hands the owner to Form_Load through the static owner_, because the load runs inside
// ShowModeless and takes no argument. It is cleared afterwards, so that a load by another route
// falls back to the engineering window.
void frmFidEditor::Open(Form* owner)
{
    owner_ = owner;
    FormInstance<frmFidEditor>().ShowModeless(owner);
    owner_ = nullptr;
}

// Puts the window to the right of its owner, or flush with the owner's right edge when the screen
// lacks room. On a screen from 0 to 1919 with a window 260 pixels wide, an owner ending at 1279
// gives left = 1280; one ending at 1800 would need 1801 + 260 = 2061, more than 1920, so left
// becomes 1541. Without an owner or a screen the window is not moved.
void frmFidEditor::PlaceBesideOwner()
{
    const QWidget* owner = parentWidget();
    const QScreen* screen = owner ? owner->screen() : nullptr;
    if (!owner || !screen)
        return;
    const QRect frame = owner->frameGeometry();
    const QRect room = screen->availableGeometry();
    const int beside = frame.right() + 1;
    const int left = beside + frameGeometry().width() <= room.right() + 1
                         ? beside
                         : std::max(room.left(), frame.right() + 1 - frameGeometry().width());
    move(left, std::max(room.top(), frame.top()));
}

// Asks about saving when a change is pending and bReleased is off. Any answer but Yes goes on
// unloading without a write, so the question cannot keep the window open.
void frmFidEditor::Form_Unload()
{
    TraceScope trace("frmFidEditor::Form_Unload", Procedure::Sub);
    if (bParamsChanged && !bReleased)
    {
        QString key;
        if (sharedMessageBox().MsgBoxEx(TextOrEmpty(1371), box::kYesNo, TextOrEmpty(419), QString(),
                                        0, key, 0, nullptr, QString()) == box::kYes)
        {
            SetFiducialParameters();
            bParamsChanged = false;
        }
    }
    General::RetryAfterFiducialFailure();
    if (frmEngineer* engineer = LoadedInstance<frmEngineer>())
        engineer->SetView(1);
    seam_.Uninstall();
}

// Reached through the seam by the shared fiducial procedures. It does not reread the parameters,
// since one set serves every fiducial.
void frmFidEditor::UpdateForFiducial(int fiducialNumber)
{
    TraceScope trace("frmFidEditor::UpdateForFiducial", Procedure::Sub,
                     "Entering with parameters (%)", fiducialNumber);
    iCurrentFiducial = fiducialNumber;
    SetCaption(fiducialNumber);
}

// Keeps the read flag and what the user sees in step; the alternates buttons are left as they are.
void frmFidEditor::ShowParametersRead(bool read)
{
    parametersRead_ = read;
    for (NumericBox* box : prmFiducial)
        box->setEnabled(read);
    Frame1->setEnabled(read);
    lblNotReadNotice->setVisible(!read);
}

// Has three outcomes. A refusing machine disables the boxes and shows the notice without a
// request; a failed request shows a message and leaves the read flag off; a good one fills the
// boxes, selects the type and then refreshes the alternatives.
void frmFidEditor::GetFiducialParameters()
{
    TraceScope trace("frmFidEditor::GetFiducialParameters", Procedure::Sub);
    if (systemState & kRefusingStates)
    {
        // The engine would answer zeros; a later save must not write them.
        ShowParametersRead(false);
        lblNotReadNotice->setText(TextOrEmpty(3240));
        return trace.Exit();
    }
    // Cleared before the request, so that an error in it blocks saving even when an earlier read
    // had succeeded.
    parametersRead_ = false;
    try
    {
        const FiducialClient::Parameters values =
            FiducialClient().GetFiducialParameters(GetCurAltFiducial());
        for (int i = 0; i < kBoxCount; ++i)
            prmFiducial[static_cast<std::size_t>(i)]->SetValue(values[static_cast<std::size_t>(i)]);
        // A type the window does not know shows as Ellipse and is saved as
        // 0; the engine's stored value changes only then.
        const int type = values[kyvRECTANGULAR];
        // Types 0 to 5 pass unchanged; -1 or 6 becomes 0.
        iFiducialType = type < 0 || type > kTypeCount - 1 ? 0 : type;
        optfidtype[static_cast<std::size_t>(iFiducialType)]->setChecked(true);
        ShowParametersRead(true);
        cmdAutoTrainFids->setEnabled(iFiducialType == 0);
        UpdateAltFids();
    }
    catch (const RuntimeError& error)
    {
        ShowParameterFailure("GetFiducialParameters", error);
    }
}

// Writes the fifteen boxes and the type as one set to the current alternative. A RuntimeError is
// shown here and not passed on to the caller.
void frmFidEditor::SetFiducialParameters()
{
    TraceScope trace("frmFidEditor::SetFiducialParameters", Procedure::Sub);
    // Without this test, boxes that do not hold the engine's values would overwrite its stored
    // set.
    if (!parametersRead_)
    {
        General::TraceLog("frmFidEditor::SetFiducialParameters", 0,
                          QStringLiteral("The parameters were not read: nothing is saved"));
        return trace.Exit();
    }
    try
    {
        FiducialClient::Parameters values{};
        for (int i = 0; i < kBoxCount; ++i)
            values[static_cast<std::size_t>(i)] =
                CLng(prmFiducial[static_cast<std::size_t>(i)]->Value());
        values[kyvRECTANGULAR] = iFiducialType;
        FiducialClient().SetFiducialParameters(GetCurAltFiducial(), values);
    }
    catch (const RuntimeError& error)
    {
        ShowParameterFailure("SetFiducialParameters", error);
    }
}

} // namespace gui
