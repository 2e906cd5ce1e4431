/*
 * Runs the camera adjustments of the preference window and keeps the page consistent with the
 * engine requests behind them. The aperture adjustment and the aperture mean are two separate
 * requests, each with its own id, where a negative id means that none is running.
 * cmdAperature_Click opens an adjustment and EndAperture undoes it, whether called by the end
 * button or by leaving the page. The mean follows the same pattern with cmdGetMean_Click and
 * EndGettingAperatureMean. The scaling, grid and focus commands keep no state here.
 */
#include "gui/preferences/camera/frmPrefCamera.h"

#include "gui/dialogs/messagebox/MessageBox.h"
#include "gui/engineer/client/EngineerClient.h"
#include "gui/operator/general/DialogParts.h"
#include "gui/preferences/camera/ScalesBackup.h"
#include "gui/preferences/client/PreferencesClient.h"
#include "gui/preferences/scales/frmPrefScales.h"
#include "gui/preferences/window/PageClicks.h"
#include "gui/runtime/forms/CaptionSteps.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/services/MessageBoxFlags.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/setup/client/SetupClient.h"
#include "gui/setup/focus/frmFocus.h"
#include "gui/startup/windows/GeneralConsole.h"

namespace gui
{

namespace
{

// Modeless (the call returns at once), kept on top, information icon.
constexpr int kModelessInstructions = 8388608 + 65536 + 64;
// Message box flags are bits that are added up: 4 + 32 gives 36, the Yes and No buttons with the
// question icon.
constexpr int kYesNoQuestion = 4 + 32;
constexpr int kOkCancelExclamationHelp = 1 + 48 + 16384;
constexpr int kLiveRefused = 3360;
constexpr int kMeanRefused = 3361;

QGroupBox* Frame(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    return PlaceNamed(new QGroupBox(parent), name, left, top, width, height);
}

// Stops a request the page started; a refused one (-1) has nothing to stop.
void StopRequest(int& requestId)
{
    // 0 is a valid id. The caller's variable is reset through the reference, so a second call with
    // it does nothing.
    if (requestId >= 0)
        EngineerClient().StopAsynchRequest(requestId);
    requestId = -1;
}

} // namespace

// Positions are relative to the parent, so each frame's first button sits at 240, 300. In
// FrmAperature the buttons follow every 540 twips, their height of 435 plus a gap of 105; the last
// one ends at 2895, inside the frame's 3255.
frmPrefCamera::frmPrefCamera(PreferencePageHost& host)
    : PreferencePage("frmPrefCamera", host), pnlCamera(new Panel3D("pnlCamera", this)),
      FrmAperature(Frame(pnlCamera, "FrmAperature", 120, 120, 2775, 3255)),
      cmdAperature(DialogButton(FrmAperature, "cmdAperature", 240, 300, 2295, 435)),
      cmdEndAperature(DialogButton(FrmAperature, "cmdEndAperature", 240, 840, 2295, 435)),
      cmdGetMean(DialogButton(FrmAperature, "cmdGetMean", 240, 1380, 2295, 435)),
      cmdHideMean(DialogButton(FrmAperature, "cmdHideMean", 240, 1920, 2295, 435)),
      cmdCalibrationGrid(DialogButton(FrmAperature, "cmdCalibrationGrid", 240, 2460, 2295, 435)),
      FrmScaling(Frame(pnlCamera, "FrmScaling", 3000, 120, 2775, 1575)),
      cmdManScale(DialogButton(FrmScaling, "cmdManScale", 240, 300, 2295, 435)),
      cmdAutoScale(DialogButton(FrmScaling, "cmdAutoScale", 240, 900, 2295, 435)),
      FraFocus(Frame(pnlCamera, "FraFocus", 3000, 1800, 2775, 1575)),
      cmdFocus(DialogButton(FraFocus, "cmdFocus", 240, 300, 2295, 435))
{
    gui::PlaceTwips(*pnlCamera, 0, 0, kWidthTwips, kHeightTwips);
    ConnectClick(*this, cmdAperature, "cmdAperature_Click", &frmPrefCamera::cmdAperature_Click);
    ConnectClick(*this, cmdEndAperature, "cmdEndAperature_Click",
                 &frmPrefCamera::cmdEndAperature_Click);
    ConnectClick(*this, cmdGetMean, "cmdGetMean_Click", &frmPrefCamera::cmdGetMean_Click);
    ConnectClick(*this, cmdHideMean, "cmdHideMean_Click", &frmPrefCamera::cmdHideMean_Click);
    ConnectClick(*this, cmdCalibrationGrid, "cmdCalibrationGrid_Click",
                 &frmPrefCamera::cmdCalibrationGrid_Click);
    ConnectClick(*this, cmdManScale, "cmdManScale_Click", &frmPrefCamera::cmdManScale_Click);
    ConnectClick(*this, cmdAutoScale, "cmdAutoScale_Click", &frmPrefCamera::cmdAutoScale_Click);
    ConnectClick(*this, cmdFocus, "cmdFocus_Click", &frmPrefCamera::cmdFocus_Click);
}

void frmPrefCamera::Page_Load()
{
    TraceScope trace("frmPrefCamera::Form_Load", Procedure::Sub);
    TextStep(292, CaptionOf(FrmAperature));
    TextStep(300, CaptionOf(FrmScaling));
    TextStep(664, CaptionOf(FraFocus));
    // Each control is paired with its caption id and its tool tip id; where both are equal, as
    // with 297 for cmdGetMean, the tool tip repeats the caption.
    const std::pair<QWidget*, std::pair<int, int>> texts[] = {
        {cmdAperature, {295, 296}}, {cmdEndAperature, {1054, 1055}},  {cmdGetMean, {297, 297}},
        {cmdHideMean, {298, 298}},  {cmdCalibrationGrid, {299, 299}}, {cmdManScale, {301, 302}},
        {cmdAutoScale, {303, 304}}, {cmdFocus, {305, 306}},
    };
    for (const auto& [control, ids] : texts)
    {
        TextStep(ids.first, CaptionOf(control));
        TextStep(ids.second, ToolTipOf(control));
    }
}

void frmPrefCamera::Page_Unload()
{
    TraceScope trace("frmPrefCamera::Form_Unload", Procedure::Sub, "Entering with parameters (%)",
                     0);
    // Does nothing when no mean is running, so it needs no check here.
    EndGettingAperatureMean();
    // Leaving during an adjustment ends it, so its live request stops and an
    // emergency stop takes the full screen again.
    if (adjusting_)
        EndAperture();
}

// Leaves out cmdEndAperature, which must stay usable to finish the adjustment. For the same reason
// FrmAperature is not listed: disabling a frame in Qt disables the buttons inside it too, so its
// other buttons are named one by one.
std::vector<QWidget*> frmPrefCamera::OtherControls() const
{
    return {FrmScaling,         cmdAperature, cmdGetMean,   cmdHideMean,
            cmdCalibrationGrid, cmdManScale,  cmdAutoScale, cmdFocus};
}

void frmPrefCamera::DisableOtherControlsForAperature()
{
    TraceScope trace("frmPrefCamera::DisableOtherControlsForAperature", Procedure::Sub);
    for (QWidget* control : OtherControls())
        control->setEnabled(false);
}

void frmPrefCamera::EnableOtherControlsForAperature()
{
    TraceScope trace("frmPrefCamera::EnableOtherControlsForAperature", Procedure::Sub);
    // A button in a disabled frame stays disabled whatever its own setting, so the frame is
    // enabled along with its buttons.
    FrmAperature->setEnabled(true);
    for (QWidget* control : OtherControls())
        control->setEnabled(true);
}

void frmPrefCamera::cmdAperature_Click()
{
    TraceScope trace("frmPrefCamera::cmdAperature_Click", Procedure::Sub);
    // This flag, the disabled controls and the stopped XY table all last until EndAperture
    // reverses them. A new step added here needs its counterpart there.
    emStopFullScreenAllowed = false;
    adjusting_ = true;
    DisableOtherControlsForAperature();
    const SetupClient engine;
    engine.EnableXYTable(false);
    const QString cr = QStringLiteral("\r");
    QString key;
    // Three texts on separate lines under title 307. The box is modeless, so the live image below
    // can start while the instructions are still showing.
    sharedMessageBox().MsgBoxEx(TextOrEmpty(308) + cr + TextOrEmpty(309) + cr + TextOrEmpty(310),
                                kModelessInstructions, TextOrEmpty(307), QString(), 0, key, 0,
                                nullptr, QString());
    // A second live request (one already runs) is refused: the one kept
    // stays the one to stop.
    if (liveRequestId_ >= 0)
        return;
    liveRequestId_ = engine.StartPsuedoLive();
    // A refusal shows a message but does not leave the adjustment: the controls stay disabled
    // until cmdEndAperature is clicked or the page is left.
    if (liveRequestId_ < 0)
        ShowMessage(TextOrEmpty(kLiveRefused), box::kExclamation, TextOrEmpty(307));
}

void frmPrefCamera::cmdEndAperature_Click()
{
    TraceScope trace("frmPrefCamera::cmdEndAperature_Click", Procedure::Sub);
    EndAperture();
}

// Can also run with no adjustment open, because the page does not disable cmdEndAperature.
// StopRequest then has nothing to stop, and the other steps set the normal state again.
void frmPrefCamera::EndAperture()
{
    emStopFullScreenAllowed = true;
    StopRequest(liveRequestId_);
    adjusting_ = false;
    EnableOtherControlsForAperature();
    SetupClient().EnableXYTable(true);
}

void frmPrefCamera::cmdGetMean_Click()
{
    TraceScope trace("frmPrefCamera::cmdGetMean_Click", Procedure::Sub);
    // Both conditions are needed: the flag alone does not prove that this page holds a request it
    // could stop later.
    if (apertureMeanRunning && meanRequestId_ >= 0)
        return trace.Exit();
    // Raised before the request and lowered again if the engine refuses it, so after this handler
    // the flag is set only together with a valid id.
    apertureMeanRunning = true;
    meanRequestId_ = PreferencesClient().StartGettingAperatureMean();
    if (meanRequestId_ >= 0)
        return;
    apertureMeanRunning = false;
    ShowMessage(TextOrEmpty(kMeanRefused), box::kExclamation, TextOrEmpty(292));
}

void frmPrefCamera::cmdHideMean_Click()
{
    TraceScope trace("frmPrefCamera::cmdHideMean_Click", Procedure::Sub);
    EndGettingAperatureMean();
}

// Used by cmdHideMean_Click and by Page_Unload. With request 7 running, the first call stops 7,
// sets the id to -1 and clears the flag; a second call leaves at the check.
void frmPrefCamera::EndGettingAperatureMean()
{
    TraceScope trace("frmPrefCamera::EndGettingAperatureMean", Procedure::Sub);
    if (!apertureMeanRunning)
        return trace.Exit();
    StopRequest(meanRequestId_);
    apertureMeanRunning = false;
}

// Starts without a question, unlike the two scaling commands.
void frmPrefCamera::cmdCalibrationGrid_Click()
{
    TraceScope trace("frmPrefCamera::cmdCalibrationGrid_Click", Procedure::Sub);
    // The engine's output is to be seen while it measures.
    General::ShowConsoleWindow();
    const PreferencesClient engine;
    engine.Regional2DIntensityMeasure();
    engine.SaveHighAndLowLevelIntensityMaps();
}

void frmPrefCamera::cmdAutoScale_Click()
{
    TraceScope trace("frmPrefCamera::cmdAutoScale_Click", Procedure::Sub);
    const QString prompt = TextOrEmpty(312) + QStringLiteral("\r") + TextOrEmpty(313);
    // Only Yes goes on; the console is then brought up before the scaling starts, so its output
    // can be followed.
    if (ShowMessage(prompt, kYesNoQuestion, TextOrEmpty(311)) != box::kYes)
        return;
    General::ShowConsoleWindow();
    PreferencesClient().AutoScale();
}

void frmPrefCamera::cmdManScale_Click()
{
    TraceScope trace("frmPrefCamera::cmdManScale_Click", Procedure::Sub);
    const QString prompt = TextOrEmpty(321) + QStringLiteral("\r") + TextOrEmpty(322);
    if (ShowMessage(prompt, kOkCancelExclamationHelp, TextOrEmpty(320)) != box::kOk)
        return;
    // Run returns no result, so the scales window opens even when the backup was cancelled or
    // failed. The backup has to come first, while the scales file still holds the values from
    // before the manual scaling.
    ScalesBackup::Run();
    // A scales window already loaded for this host window is shown again, and a new one is created
    // only when there is none.
    frmPrefScales* scales = frmPrefScales::LoadedIn(Host().Window());
    (scales ? scales : new frmPrefScales(Host()))->ShowModeless();
}

void frmPrefCamera::cmdFocus_Click()
{
    TraceScope trace("frmPrefCamera::cmdFocus_Click", Procedure::Sub);
    // Shown modeless with this page passed along, so the handler returns while the focus window is
    // still open.
    FormInstance<frmFocus>().ShowModeless(this);
}

} // namespace gui
