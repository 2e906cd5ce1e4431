/*
 * Starts the engine's repeatability tests from the page's buttons or from the matching entries of
 * the R&R menu. Single runs and script studies are requested through PreferencesClient, and both
 * pass the returned request number to Started, which reports a refusal or unloads the page and its
 * window. The multiple test goes another way: its count is kept in RRNumber, written by the number
 * box's start button or by the menu's number entry, and handed to the preference window. The
 * constructor builds the controls and menus before Page_Load looks the tools up by id to give them
 * their texts.
 */
#include "gui/preferences/repeatability/frmPrefTwoDCalib.h"

#include "gui/dialogs/messagebox/MessageBox.h"
#include "gui/engineer/client/EngineerClient.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/operator/general/DialogParts.h"
#include "gui/preferences/client/PreferencesClient.h"
#include "gui/preferences/window/PageClicks.h"
#include "gui/preferences/window/frmPreferences.h"
#include "gui/runtime/forms/CaptionSteps.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/resources/BitmapPictures.h"
#include "gui/runtime/services/MessageBoxFlags.h"
#include "gui/runtime/services/Services.h"
#include "gui/runtime/text/Conversions.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/windows/GeneralConsole.h"

#include <QMenu>
#include <QWidgetAction>

#include <optional>

namespace gui
{

namespace
{

constexpr int kPageTitle = 203;
constexpr int kRefused = 3365;
// The carriage return code, supplied by hand because the returnPressed signal carries no key.
constexpr int kEnter = 13;
constexpr int kFullSize = 9;
constexpr int kTinySize = 5;
const QString kBand = QStringLiteral("Toolbar2");
// The tests' frame lies below the page's toolbar (its R&R menu) across the top.
constexpr int kBelowToolbar = 480;

NumericBox* AmountBox(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* box = PlaceNamed(new NumericBox(name, parent), name, left, top, width, height);
    // The designed maximum of 1000 is not enforced.
    box->SetMaximum(NumericBox::kUnbounded);
    return box;
}

} // namespace

// Members are initialised in the order the class declares them, not the order written here, so
// each frame must stay declared before the controls that take it as parent. Declaring cmdSingle
// above fraOtherTests would hand it an uninitialised pointer.
frmPrefTwoDCalib::frmPrefTwoDCalib(PreferencePageHost& host)
    : PreferencePage("frmPrefTwoDCalib", host),
      fraOtherTests(
          PlaceNamed(new QGroupBox(this), "fraOtherTests", 120, kBelowToolbar, 4320, 3075)),
      cmdSingle(DialogButton(fraOtherTests, "cmdSingle", 480, 480, 1575, 495)),
      cmdMulti(DialogButton(fraOtherTests, "cmdMulti", 480, 1200, 1575, 495)),
      cmdHuge(DialogButton(fraOtherTests, "cmdHuge", 480, 1920, 1575, 495)),
      cmdDoMultiTest(DialogButton(fraOtherTests, "cmdDoMultiTest", 2520, 720, 1335, 495)),
      anbMultiAmount(AmountBox(fraOtherTests, "anbMultiAmount", 2520, 1200, 1335, 495)),
      fraPIV(PlaceNamed(new QGroupBox(this), "fraPIV", 4440, 2400, 2400, 3315)),
      lblView(DialogLabel(fraPIV, "lblView", 960, 495, 615, 255)),
      ucViewNo(AmountBox(fraPIV, "ucViewNo", 600, 885, 1200, 315)),
      cmdCreatePIV(DialogButton(fraPIV, "cmdCreatePIV", 360, 1440, 1785, 495)),
      cmdRunPIV(DialogButton(fraPIV, "cmdRunPIV", 360, 2040, 1785, 495)),
      cmdBuildCalibrate(DialogButton(fraPIV, "cmdBuildCalibrate", 360, 2640, 1785, 495)),
      SSActiveToolBars1(new ToolBarControl("SSActiveToolBars1", this)),
      ID_RRnumber(new QLineEdit(this))
{
    // The start button and the number box stay hidden until cmdMulti_Click shows them.
    cmdDoMultiTest->setVisible(false);
    anbMultiAmount->setVisible(false);
    // Halves are typed: the count is rounded when the test starts.
    anbMultiAmount->SetDecimals(2);
    fraPIV->setVisible(false);
    BuildTools();
    ConnectClick(*this, cmdSingle, "cmdSingle_Click", &frmPrefTwoDCalib::cmdSingle_Click);
    ConnectClick(*this, cmdMulti, "cmdMulti_Click", &frmPrefTwoDCalib::cmdMulti_Click);
    ConnectClick(*this, cmdDoMultiTest, "cmdDoMultiTest_Click",
                 &frmPrefTwoDCalib::cmdDoMultiTest_Click);
    ConnectClick(*this, cmdHuge, "cmdHuge_Click", &frmPrefTwoDCalib::cmdHuge_Click);
    ConnectClick(*this, cmdCreatePIV, "cmdCreatePIV_Click", &frmPrefTwoDCalib::cmdCreatePIV_Click);
    ConnectClick(*this, cmdRunPIV, "cmdRunPIV_Click", &frmPrefTwoDCalib::cmdRunPIV_Click);
    ConnectClick(*this, cmdBuildCalibrate, "cmdBuildCalibrate_Click",
                 &frmPrefTwoDCalib::cmdBuildCalibrate_Click);
    // Enter in the number box takes the same path as the start button, so the count is read from
    // the box in one place.
    anbMultiAmount->OnEnter(
        [this] { Guarded("anbMultiAmount_KeyPress", [this] { cmdDoMultiTest_Click(); }); });
    SSActiveToolBars1->OnToolClick(
        [this](const Tool& tool) {
            Guarded("SSActiveToolBars1_ToolClick",
                    [this, &tool] { SSActiveToolBars1_ToolClick(tool); });
        });
}

// Registers the tools first, then links them by id into the band and the menus. The ids are plain
// text repeated in Page_Load and in the tool click handler, so a renamed id has to change there
// too.
void frmPrefTwoDCalib::BuildTools()
{
    ToolBarControl& bar = *SSActiveToolBars1;
    bar.AddBand(kBand, true);
    // These three menus sit on the toolbar itself. ID_Multi is registered after them without a
    // place in the band, because it opens from inside the R&R menu.
    for (const char* menu : {"ID_Create", "ID_RunPIV", "ID_RandR"})
    {
        bar.AddTool(QLatin1String(menu), QLatin1String(menu), ToolKind::Menu);
        bar.AddToBand(kBand, QLatin1String(menu));
    }
    bar.AddTool(QStringLiteral("ID_Multi"), QStringLiteral("ID_Multi"), ToolKind::Menu);
    for (const char* id : {"ID_Full", "ID_Tiny", "ID_MenuBreak", "ID_AddCurrentParttoFile",
                           "ID_RunTest", "ID_ReloadTestFile", "ID_Check/CompareTestResults",
                           "ID_Single", "ID_DoMultiTest", "ID_Huge"})
        bar.AddTool(QLatin1String(id), QString());
    // Each row names a menu and its entries in order. ID_Multi is both an entry and a menu, which
    // gives the path ID_RandR, ID_Multi, ID_DoMultiTest. ID_MenuBreak is one tool used in two
    // menus, so the separator style set on it in Page_Load serves both.
    const std::pair<const char*, std::vector<const char*>> menus[] = {
        {"ID_Create", {"ID_Full", "ID_Tiny", "ID_MenuBreak", "ID_AddCurrentParttoFile"}},
        {"ID_RunPIV", {"ID_RunTest", "ID_ReloadTestFile", "ID_Check/CompareTestResults"}},
        {"ID_RandR", {"ID_Single", "ID_Multi", "ID_Huge"}},
        {"ID_Multi", {"ID_DoMultiTest", "ID_MenuBreak"}},
    };
    for (const auto& [menu, entries] : menus)
        for (const char* entry : entries)
            bar.AddToMenu(QLatin1String(menu), QLatin1String(entry));
    // Has to follow the loop above: it searches the R&R menu for the Multi entry, which is not
    // there until the menus are filled.
    AddNumberEntry();
    // The position-in-view tools stay hidden, as their frame does.
    bar.Tools(QStringLiteral("ID_Create")).SetVisible(false);
    bar.Tools(QStringLiteral("ID_RunPIV")).SetVisible(false);
}

// Walks from the band's R&R action to its menu and on to the Multi submenu, and places the line
// edit there. The signals are connected before the search, so an early return skips the placing
// but not the handlers.
void frmPrefTwoDCalib::AddNumberEntry()
{
    ID_RRnumber->setObjectName(QStringLiteral("ID_RRnumber"));
    // Qt raises textEdited for the user's typing and not for setText, so filling the field from
    // code would leave RRNumber unchanged.
    connect(ID_RRnumber, &QLineEdit::textEdited, this,
            [this] {
                Guarded("SSActiveToolBars1_ToolChange", [this] { SSActiveToolBars1_ToolChange(); });
            });
    connect(ID_RRnumber, &QLineEdit::returnPressed, this,
            [this] {
                Guarded("SSActiveToolBars1_ToolKeyDown",
                        [this] { SSActiveToolBars1_ToolKeyDown(kEnter); });
            });
    // The Multi menu is the one its entry in the R&R menu opens.
    QAction* randR = SSActiveToolBars1->BandAction(kBand, QStringLiteral("ID_RandR"));
    QMenu* randRMenu = randR ? randR->menu() : nullptr;
    if (!randRMenu)
        return;
    // The entry must match by name, ignoring case, and must already have a submenu, since the line
    // edit is added to that submenu and not to the R&R menu.
    for (QAction* entry : randRMenu->actions())
        if (entry->objectName().compare(QLatin1String("ID_Multi"), Qt::CaseInsensitive) == 0 &&
            entry->menu())
        {
            // The widget action takes ownership of the line edit, and the page owns the action;
            // the menu merely lists it. ID_RRnumber is therefore not to be deleted separately.
            auto* action = new QWidgetAction(this);
            action->setDefaultWidget(ID_RRnumber);
            entry->menu()->addAction(action);
            return;
        }
}

void frmPrefTwoDCalib::Page_Load()
{
    TraceScope trace("frmPrefTwoDCalib::Form_Load", Procedure::Sub);
    TextStep(246, CaptionOf(fraPIV));
    TextStep(248, CaptionOf(lblView));
    TextStep(248, ToolTipOf(lblView));
    TextStep(1127, ToolTipOf(ucViewNo));
    // Caption and tooltip share one text number per button: 249 for cmdCreatePIV and 250 for
    // cmdRunPIV.
    for (QPushButton* button : {cmdCreatePIV, cmdRunPIV})
    {
        const int id = button == cmdCreatePIV ? 249 : 250;
        TextStep(id, CaptionOf(button));
        TextStep(id, ToolTipOf(button));
    }
    TextStep(247, CaptionOf(fraOtherTests));
    SSActiveToolBars1->Tools(QStringLiteral("ID_MenuBreak")).SetStyle(Tool::kSeparatorStyle);
    const std::pair<const char*, int> captions[] = {
        {"ID_Full", 262},    {"ID_Tiny", 263},           {"ID_AddCurrentParttoFile", 264},
        {"ID_RunTest", 250}, {"ID_ReloadTestFile", 265}, {"ID_Check/CompareTestResults", 266},
        {"ID_Single", 267},  {"ID_Multi", 268},          {"ID_DoMultiTest", 270},
        {"ID_Huge", 269},    {"ID_RandR", 247},
    };
    TextStep(271, [this](const QString& text) { ID_RRnumber->setPlaceholderText(text); });
    // The id is copied through an initialiser because C++17 does not let a lambda capture a
    // structured binding directly.
    for (const auto& [id, textId] : captions)
        TextStep(textId, [this, id = id](const QString& text)
                 { SSActiveToolBars1->Tools(QLatin1String(id)).SetCaption(text); });
    if (const std::optional<QPixmap> picture = ProgramBitmap(66))
    {
        cmdCreatePIV->setIcon(*picture);
        cmdRunPIV->setIcon(*picture);
    }
    TextStep(267, CaptionOf(cmdSingle));
    TextStep(268, CaptionOf(cmdMulti));
    TextStep(269, CaptionOf(cmdHuge));
    TextStep(270, CaptionOf(cmdDoMultiTest));
}

void frmPrefTwoDCalib::cmdSingle_Click()
{
    StartSingle(true);
}

// The window is hidden before the engine is asked, so each way out has to settle it: an exception
// shows it again here, while Started shows it after a refusal or unloads it after a start.
void frmPrefTwoDCalib::StartSingle(bool disableInspect)
{
    Host().Window().hide();
    // Filled inside the try block and read after it. The catch block rethrows, so the dereference
    // below is reached only with a value.
    std::optional<int> requestId;
    try
    {
        requestId = PreferencesClient().StartRandR(false, 1);
    }
    catch (...)
    {
        Host().Window().show();
        throw;
    }
    Started(*requestId, disableInspect);
}

void frmPrefTwoDCalib::cmdHuge_Click()
{
    StartHuge(true);
}

// Follows the same steps as StartSingle once a script is chosen. The file dialog comes before the
// hiding, so a cancelled choice has nothing to undo.
void frmPrefTwoDCalib::StartHuge(bool disableInspect)
{
    OpenFileRequest request;
    request.title = QStringLiteral("Load an R&R Test File");
    request.filter = QStringLiteral("R&R Test Files (*.tst)|*.tst");
    request.initialFolder = installRoot;
    const std::optional<QString> script = FileDialogs().OpenFile(request);
    // Cancelled: nothing starts and the window stays.
    if (!script)
        return;
    Host().Window().hide();
    std::optional<int> requestId;
    try
    {
        requestId = PreferencesClient().StartRandRScript(*script);
    }
    catch (...)
    {
        Host().Window().show();
        throw;
    }
    Started(*requestId, disableInspect);
}

// The sign of the request number decides: -1 brings the hidden window back with a message, while 0
// or more counts as started.
void frmPrefTwoDCalib::Started(int requestId, bool disableInspect)
{
    if (requestId < 0)
    {
        // A test that does not run must not make the GUI wait for its end.
        Host().Window().show();
        ShowMessage(TextOrEmpty(kRefused), box::kExclamation, TextOrEmpty(kPageTitle));
        return;
    }
    randRRunActive = true;
    General::ShowConsoleWindow();
    Unload();
    // Unload is reached through the Form type, so a host window of another kind just stays hidden.
    if (auto* window = dynamic_cast<Form*>(&Host().Window()))
        window->Unload();
    if (disableInspect)
        DisableInspect();
}

// Does nothing when there is no engineering window. This page does not enable the button again.
void frmPrefTwoDCalib::DisableInspect()
{
    if (frmEngineer* engineer = frmPreferences::EngineerWindow())
        engineer->cmdInspect->setEnabled(false);
}

// The preference window makes the request itself, so the hiding and refusal steps of the other
// tests do not appear here. With a host window of another type the call has no effect.
void frmPrefTwoDCalib::StartMultiRandR()
{
    if (auto* window = dynamic_cast<frmPreferences*>(&Host().Window()))
        window->StartMultiRandR(RRNumber);
}

void frmPrefTwoDCalib::cmdMulti_Click()
{
    cmdDoMultiTest->setVisible(true);
    anbMultiAmount->setVisible(true);
}

// Replaces the count stored by the menu's number entry. With 10 typed in the menu and 3 in the
// box, this button asks for 3.
void frmPrefTwoDCalib::cmdDoMultiTest_Click()
{
    RRNumber = CLng(anbMultiAmount->Value());
    StartMultiRandR();
    DisableInspect();
}

// Moves to the chosen view before opening the menu, so an entry picked from it acts after that
// request. The pick itself arrives in SSActiveToolBars1_ToolClick.
void frmPrefTwoDCalib::cmdCreatePIV_Click()
{
    TraceScope trace("frmPrefTwoDCalib::cmdCreatePIV_Click", Procedure::Sub);
    EngineerClient().GotoView(CLng(ucViewNo->Value()));
    // The page's corner comes in screen pixels and is converted before the offsets are added, so
    // 580 and 2050 are twips and must not be mixed with pixel values.
    const QPoint at = mapToGlobal(QPoint(0, 0));
    SSActiveToolBars1->PopupMenu(QStringLiteral("ID_Create"),
                                 QPoint(PixelsToTwips(at.x()) + 580, PixelsToTwips(at.y()) + 2050));
}

void frmPrefTwoDCalib::cmdRunPIV_Click()
{
    TraceScope trace("frmPrefTwoDCalib::cmdRunPIV_Click", Procedure::Sub);
    const QPoint at = mapToGlobal(QPoint(0, 0));
    SSActiveToolBars1->PopupMenu(QStringLiteral("ID_RunPIV"),
                                 QPoint(PixelsToTwips(at.x()) + 800, PixelsToTwips(at.y()) + 2650));
}

void frmPrefTwoDCalib::cmdBuildCalibrate_Click()
{
    TraceScope trace("frmPrefTwoDCalib::cmdBuildCalibrate_Click", Procedure::Sub);
    PreferencesClient().StartBuildCalibrationFile();
}

// The R&R entries pass false and so leave the Inspect button alone, unlike the page's buttons.
// ID_DoMultiTest uses the count already in RRNumber and does not read the number box.
void frmPrefTwoDCalib::SSActiveToolBars1_ToolClick(const Tool& tool)
{
    TraceScope trace("frmPrefTwoDCalib::SSActiveToolBars1_ToolClick", Procedure::Sub,
                     "Entering with parameters (%)", tool.Id());
    const QString& id = tool.Id();
    const PreferencesClient engine;
    if (id == QLatin1String("ID_Full"))
        engine.CreatePositionInViewFile(kFullSize);
    else if (id == QLatin1String("ID_Tiny"))
        engine.CreatePositionInViewFile(kTinySize);
    else if (id == QLatin1String("ID_RunTest"))
        engine.StartPositionInViewTest(-1, 1);
    else if (id == QLatin1String("ID_ReloadTestFile"))
        engine.SavePositionInViewRecords();
    else if (id == QLatin1String("ID_Check/CompareTestResults"))
        engine.StartPositionInViewTest(0, 1);
    else if (id == QLatin1String("ID_Single"))
        StartSingle(false);
    else if (id == QLatin1String("ID_Huge"))
        StartHuge(false);
    else if (id == QLatin1String("ID_DoMultiTest"))
        StartMultiRandR();
}

// Runs at each edit: typing 25 stores 2 and then 25, and going on to 25x keeps 25.
void frmPrefTwoDCalib::SSActiveToolBars1_ToolChange()
{
    TraceScope trace("frmPrefTwoDCalib::SSActiveToolBars1_ToolChange", Procedure::Sub,
                     "Entering with parameters (%)", ID_RRnumber->objectName());
    // A text that is not a number leaves the count as it was.
    if (const QString text = ID_RRnumber->text(); IsNumeric(text))
        RRNumber = CLng(text);
}

// Starts with the count the change handler stored and does not read the text again, so after 25x
// Enter still asks for 25.
void frmPrefTwoDCalib::SSActiveToolBars1_ToolKeyDown(int keyCode)
{
    TraceScope trace("frmPrefTwoDCalib::SSActiveToolBars1_ToolKeyDown", Procedure::Sub,
                     "Entering with parameters (%, %)", ID_RRnumber->objectName(), keyCode);
    if (keyCode == kEnter)
        StartMultiRandR();
}

} // namespace gui
