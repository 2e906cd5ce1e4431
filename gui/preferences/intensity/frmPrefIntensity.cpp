/*
 * Runs the lighting page, where a grid of measured intensities is kept current by a timer. Loading
 * captions the controls, shows a message and ends in InitialiseIntensityTab, which reads the
 * lighting status, sets the head boxes and starts the timer. A tick first looks at the light map
 * file, then fetches the values and paints them. Both mode buttons run the initialisation again,
 * so it has to stay repeatable. Three flags hold this together: one silences the boxes while they
 * are filled, one keeps ticks from nesting, and intensityPageActive tells EndIntensity whether
 * there is anything to undo.
 */
#include "gui/preferences/intensity/frmPrefIntensity.h"

#include "gui/dialogs/lists/DriveScan.h"
#include "gui/dialogs/messagebox/MessageBox.h"
#include "gui/engineer/client/EngineerClient.h"
#include "gui/operator/general/DialogParts.h"
#include "gui/preferences/window/PageClicks.h"
#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/forms/CaptionSteps.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/forms/WaitPointer.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/services/MessageBoxFlags.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/setup/client/LightingClient.h"
#include "gui/setup/client/SetupClient.h"
#include "gui/setup/lighting/IntensityGrid.h"
#include "gui/setup/lighting/frmLightingController.h"
#include "gui/startup/client/StartupClient.h"

namespace gui
{

namespace
{

// One row of the table below, holding what differs between one head box and the next.
struct Head
{
    const char* name;
    const char* caption;
    // The caption's string id; 0 keeps the design caption.
    int textId;
    // The click handler's name, and the same after the page's for its trace.
    const char* click;
    const char* traced;
};

// A row's position is its head number: the same n places the box, picks the entry in ledStatus and
// goes to SetLedRing. Reordering the rows would therefore switch other heads than the captions
// say.
constexpr std::array<Head, frmPrefIntensity::kHeads> kHeadBoxes{{
    {"chkLightHead15", "15", 0, "chkLightHead15_Click", "frmPrefIntensity::chkLightHead15_Click"},
    {"chkLightHead30", "30", 0, "chkLightHead30_Click", "frmPrefIntensity::chkLightHead30_Click"},
    {"chkLightHead45a", "45a", 1076, "chkLightHead45a_Click",
     "frmPrefIntensity::chkLightHead45a_Click"},
    {"chkLightHead45c", "45c", 1077, "chkLightHead45c_Click",
     "frmPrefIntensity::chkLightHead45c_Click"},
    {"chkLightHead60", "60", 0, "chkLightHead60_Click", "frmPrefIntensity::chkLightHead60_Click"},
    {"chkLightHead70", "70", 0, "chkLightHead70_Click", "frmPrefIntensity::chkLightHead70_Click"},
    {"chkLightHead80", "80", 0, "chkLightHead80_Click", "frmPrefIntensity::chkLightHead80_Click"},
}};

// The head boxes form a row exactly as wide as the grid under them: seven steps of 615 make 4305,
// the width given to PicIntensity, and both start at 1560.
constexpr int kHeadsLeft = 1560;
constexpr int kHeadsStep = 615;
// Also the top of the grid. A button is 420 high, so a step of 480 leaves a gap of 60 between two
// rows.
constexpr int kButtonTop = 420;
constexpr int kButtonStep = 480;

// Box n starts at 1560 + n * 615, so box 3 is at 3405. The captions set here are the design ones;
// Page_Load replaces those that have a string id.
std::array<CheckBox*, frmPrefIntensity::kHeads> HeadBoxes(QWidget* parent)
{
    std::array<CheckBox*, frmPrefIntensity::kHeads> boxes{};
    for (std::size_t n = 0; n < boxes.size(); ++n)
    {
        boxes[n] = PlaceNamed(new CheckBox(kHeadBoxes[n].name, parent), kHeadBoxes[n].name,
                              kHeadsLeft + static_cast<int>(n) * kHeadsStep, 60, kHeadsStep, 285);
        boxes[n]->setText(QString::fromLatin1(kHeadBoxes[n].caption));
    }
    return boxes;
}

// The row counts from 0: row 5, the light map button, has its top at 420 + 5 * 480 = 2820.
QPushButton* LeftButton(QWidget* parent, const char* name, int row)
{
    return DialogButton(parent, name, 120, kButtonTop + row * kButtonStep, 1335, 420);
}

} // namespace

// Members are initialised in the order the class declares them, so pnlIntensity has to stay
// declared ahead of the controls that take it as their parent.
frmPrefIntensity::frmPrefIntensity(PreferencePageHost& host)
    : PreferencePage("frmPrefIntensity", host), pnlIntensity(new Panel3D("pnlIntensity", this)),
      cmdMode(LeftButton(pnlIntensity, "cmdMode", 0)),
      cmdSubMode(LeftButton(pnlIntensity, "cmdSubMode", 1)),
      cmdNextView(LeftButton(pnlIntensity, "cmdNextView", 2)),
      cmdPreviousView(LeftButton(pnlIntensity, "cmdPreviousView", 3)),
      cmdEnableLogging(LeftButton(pnlIntensity, "cmdEnableLogging", 4)),
      cmdEditLightMap(LeftButton(pnlIntensity, "cmdEditLightMap", 5)),
      chkLightHeads(HeadBoxes(pnlIntensity)),
      PicIntensity(PlaceNamed(new IntensityGrid(pnlIntensity), "PicIntensity", kHeadsLeft,
                              kButtonTop, 4305, 3060)),
      tIntensityMap(Timers().CreateTimer())
{
    gui::PlaceTwips(*pnlIntensity, 0, 0, kWidthTwips, kHeightTwips);
    tIntensityMap->SetInterval(kGridIntervalMs);
    // Stays off until InitialiseIntensityTab has gone through, so no tick asks for values before
    // the page is loaded.
    tIntensityMap->SetEnabled(false);
    tIntensityMap->OnTick(
        [this]
        {
            // The engine's image and measurement take a while; a tick that
            // falls due meanwhile (or while an error is shown) is passed over.
            if (updating_)
                return;
            // The question about a changed light map is asked inside this call, and further ticks
            // can fall due while it is open. The flag is cleared by a plain statement, so this
            // relies on Guarded returning also after an error; otherwise the grid would stand
            // still.
            updating_ = true;
            Guarded("tIntensityMap_Timer", [this] { tIntensityMap_Timer(); });
            updating_ = false;
        });
    ConnectClick(*this, cmdMode, "cmdMode_Click", &frmPrefIntensity::cmdMode_Click);
    ConnectClick(*this, cmdSubMode, "cmdSubMode_Click", &frmPrefIntensity::cmdSubMode_Click);
    ConnectClick(*this, cmdNextView, "cmdNextView_Click", &frmPrefIntensity::cmdNextView_Click);
    ConnectClick(*this, cmdPreviousView, "cmdPreviousView_Click",
                 &frmPrefIntensity::cmdPreviousView_Click);
    ConnectClick(*this, cmdEnableLogging, "cmdEnableLogging_Click",
                 &frmPrefIntensity::cmdEnableLogging_Click);
    ConnectClick(*this, cmdEditLightMap, "cmdEditLightMap_Click",
                 &frmPrefIntensity::cmdEditLightMap_Click);
    // This runs also when the page sets a value itself, which is why the handler checks
    // intensityTabInitialising_. The number is captured by value, so a box keeps its own n after
    // the loop.
    for (int n = 0; n < kHeads; ++n)
        chkLightHeads[static_cast<std::size_t>(n)]->OnValueSet(
            [this, n] {
                Guarded(kHeadBoxes[static_cast<std::size_t>(n)].click,
                        [this, n] { chkLightHead_Click(n); });
            });
}

frmPrefIntensity::~frmPrefIntensity() = default;

void frmPrefIntensity::Page_Load()
{
    TraceScope trace("frmPrefIntensity::Form_Load", Procedure::Sub);
    // The first id of a pair gives the caption, the second the tool tip: cmdMode gets 1067 and
    // 1081. Its caption lasts only until the initialisation puts the application's name there.
    const std::pair<QWidget*, std::pair<int, int>> texts[] = {
        {cmdMode, {1067, 1081}},         {cmdSubMode, {1068, 1082}},
        {cmdNextView, {1069, 1070}},     {cmdPreviousView, {1071, 1072}},
        {cmdEnableLogging, {333, 1073}}, {cmdEditLightMap, {1074, 1075}},
    };
    for (const auto& [control, ids] : texts)
    {
        TextStep(ids.first, CaptionOf(control));
        TextStep(ids.second, ToolTipOf(control));
    }
    for (std::size_t n = 0; n < kHeadBoxes.size(); ++n)
        if (kHeadBoxes[n].textId)
            TextStep(kHeadBoxes[n].textId, CaptionOf(chkLightHeads[n]));
    cmdEditLightMap->setVisible(developerMode);
    // Comes before the initialisation, so the lighting status is not yet read and the timer not
    // yet started when the message appears.
    ShowMessage(TextOrEmpty(1336) + QStringLiteral("\r\n") + TextOrEmpty(1337), box::kOkOnly,
                QString());
    InitialiseIntensityTab();
}

void frmPrefIntensity::Page_Unload()
{
    TraceScope trace("frmPrefIntensity::Form_Unload", Procedure::Sub);
    // The grid stops also when the engine refuses the application.
    try
    {
        EngineerClient().SetApplicationMode(applicationMode);
    }
    catch (...)
    {
        // The timer is stopped first and the error then goes on to the caller, so the refusal is
        // still reported.
        EndIntensity();
        throw;
    }
    EndIntensity();
}

void frmPrefIntensity::InitialiseIntensityTab()
{
    TraceScope trace("frmPrefIntensity::InitialiseIntensityTab", Procedure::Sub);
    // Any error ends the initialisation silently; the boxes then stay
    // quiet until the next one succeeds.
    SkipOnError(
        [this]
        {
            intensityTabInitialising_ = true;
            // Set before the first engine call, so that EndIntensity also tidies up after an
            // initialisation that failed halfway.
            intensityPageActive = true;
            emStopFullScreenAllowed = false;
            SetupClient().EnableXYTable(false);
            // Taken before the timer starts: the first tick compares with the file as found here,
            // and only a later save leads to a question.
            lightMapModified_ =
                DriveScan::GetLastModified(dataFolder + QStringLiteral("light_map.txt"));
            const LightingClient::LightingStatus status =
                LightingClient().GetLightingStatusWithNames();
            cmdMode->setText(status.applicationName);
            cmdSubMode->setText(TextOrEmpty(1068));
            // SetValue reaches chkLightHead_Click, which returns because the flag is still set.
            // Without that, showing the status would send a SetLedRing command for the boxes. A
            // status other than 1 leaves the box unticked.
            for (std::size_t n = 0; n < chkLightHeads.size(); ++n)
                chkLightHeads[n]->SetValue(status.ledStatus.at(n) == 1 ? CheckBox::Checked
                                                                       : CheckBox::Unchecked);
            // Reached only when the steps above succeeded. If a repeat after a mode button fails,
            // a timer that was already running goes on.
            tIntensityMap->SetEnabled(true);
            intensityTabInitialising_ = false;
        });
}

// Sends the head's number alone; whether the box is now ticked is not passed on.
void frmPrefIntensity::chkLightHead_Click(int head)
{
    TraceScope trace(kHeadBoxes[static_cast<std::size_t>(head)].traced, Procedure::Sub);
    if (intensityTabInitialising_)
        return trace.Exit();
    LightingClient().SetLedRing(head);
}

void frmPrefIntensity::cmdMode_Click()
{
    TraceScope trace("frmPrefIntensity::cmdMode_Click", Procedure::Sub);
    LightingClient().ToggleApplicationMode();
    // The toggle returns nothing used here, so the status is read again to renew the button's
    // caption and the head boxes.
    InitialiseIntensityTab();
}

void frmPrefIntensity::cmdSubMode_Click()
{
    TraceScope trace("frmPrefIntensity::cmdSubMode_Click", Procedure::Sub);
    LightingClient().ToggleSubMode();
    // The caption of cmdSubMode is the same text for any sub-mode, so a change can show in the
    // head boxes but not on the button.
    InitialiseIntensityTab();
}

void frmPrefIntensity::cmdNextView_Click()
{
    TraceScope trace("frmPrefIntensity::cmdNextView_Click", Procedure::Sub);
    // The page is not initialised again: the next tick fetches fresh values anyway.
    StartupClient().GotoNextView();
}

void frmPrefIntensity::cmdPreviousView_Click()
{
    TraceScope trace("frmPrefIntensity::cmdPreviousView_Click", Procedure::Sub);
    StartupClient().GotoPreviousView();
}

void frmPrefIntensity::cmdEnableLogging_Click()
{
    TraceScope trace("frmPrefIntensity::cmdEnableLogging_Click", Procedure::Sub);
    LightingClient().MeasureAndSaveIntensityOfAllImages();
}

void frmPrefIntensity::cmdEditLightMap_Click()
{
    TraceScope trace("frmPrefIntensity::cmdEditLightMap_Click", Procedure::Sub);
    // Held by a local object, so its effect ends with this method, also when EditLightMap throws.
    const ProgramWaitPointer wait;
    LightingClient().EditLightMap();
}

void frmPrefIntensity::tIntensityMap_Timer()
{
    TraceScope trace("frmPrefIntensity::tIntensityMap_Timer", Procedure::Sub);
    UpdateIntensityGrid();
}

void frmPrefIntensity::AskToReloadChangedLightMap()
{
    const OleDate modified =
        DriveScan::GetLastModified(dataFolder + QStringLiteral("light_map.txt"));
    // A time of 0 is passed over, and so is one that is equal to or older than the time kept.
    if (modified == 0 || modified <= lightMapModified_)
        return;
    // Kept before asking: the same save is asked about once, whatever the
    // answer.
    lightMapModified_ = modified;
    if (Dialogs().StandardBox({TextOrEmpty(1138), box::kYesNo | box::kQuestion, TextOrEmpty(1139),
                               QString(), 0}) == box::kYes)
        SetupClient().ReloadDigitalConfig();
}

void frmPrefIntensity::UpdateIntensityGrid()
{
    TraceScope trace("frmPrefIntensity::UpdateIntensityGrid", Procedure::Sub);
    // Asked before measuring, so that a reload the user agrees to is done before this tick's
    // values are fetched.
    AskToReloadChangedLightMap();
    const LightingClient::Intensity intensity = LightingClient().GetLightIntensityValues();
    // Any other number of values leaves grid, tool tip and title as they are.
    if (!PicIntensity->Paint(intensity.values))
        return trace.Exit();
    const QString measures = TextOrEmpty(1140) + QString::number(intensity.mean) +
                             TextOrEmpty(1141) + QString::number(intensity.sigma) +
                             TextOrEmpty(1142) + QString::number(intensity.range);
    PicIntensity->setToolTip(measures);
    Host().SetTitleCaption(Host().SelectedNodeText() + QStringLiteral(":    ") + measures);
}

void frmPrefIntensity::EndIntensity()
{
    TraceScope trace("frmPrefIntensity::EndIntensity", Procedure::Sub);
    // Makes a second call, or one for a page that was never initialised, do nothing;
    // emStopFullScreenAllowed is then left alone too.
    if (!intensityPageActive)
        return trace.Exit();
    tIntensityMap->SetEnabled(false);
    intensityPageActive = false;
    emStopFullScreenAllowed = true;
}

} // namespace gui
