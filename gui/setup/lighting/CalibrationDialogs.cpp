// The two small dialogs of the lighting calibrations on a grey card.

#include "gui/dialogs/messagebox/MessageBox.h"
#include "gui/operator/general/DialogParts.h"
#include "gui/runtime/controls/values/NumericBox.h"
#include "gui/runtime/forms/CaptionSteps.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/links/Seam.h"
#include "gui/runtime/services/MessageBoxFlags.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/setup/client/LightingClient.h"
#include "gui/setup/common/SetupParts.h"
#include "gui/setup/conveyor/ConveyorWidthReading.h"
#include "gui/setup/lighting/GrayCardLocation.h"
#include "gui/setup/lighting/IntensityGrid.h"
#include "gui/setup/lighting/frmCalibrateOnLocation.h"
#include "gui/setup/lighting/frmLightingController.h"
#include "gui/setup/lighting/frmSetGrayCardLocation.h"
#include "gui/startup/links/LaterWindows.h"
#include "gui/startup/machine/MachineSettings.h"

namespace gui
{

namespace
{

// Shared by both dialogs. The size is given in twips, and the resulting window size is then fixed
// so that the user can't change it.
void DialogWindow(Form& form, int width, int height)
{
    form.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                        Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SizeTwips(form, width, height);
    form.setFixedSize(form.size());
}

// Looked up anew at each use instead of being stored, because the lighting window need not be
// loaded; each caller checks for null and skips its part.
frmLightingController* Lighting()
{
    return LoadedInstance<frmLightingController>();
}

// Puts the tick of ring 0 back to the state the lighting window remembers in b80DegreeRingChecked.
// Without that window nothing happens.
void RestoreRingZero()
{
    if (frmLightingController* lighting = Lighting())
        lighting->chkLightingRings[0]->setChecked(lighting->b80DegreeRingChecked);
}

} // namespace

frmCalibrateOnLocation::frmCalibrateOnLocation()
    : Form("frmCalibrateOnLocation"), lblText(DialogLabel(this, "lblText", 120, 120, 4335, 735)),
      cmdCalibrate(DialogButton(this, "cmdCalibrate", 1200, 1000, 1455, 375)),
      CmdCancel(DialogButton(this, "CmdCancel", 2880, 1000, 1455, 375))
{
    DialogWindow(*this, 4575, 1575);
    lblText->setWordWrap(true);
    connect(cmdCalibrate, &QPushButton::clicked, this,
            [this] { Guarded("cmdCalibrate_Click", [this] { cmdCalibrate_Click(); }); });
    connect(CmdCancel, &QPushButton::clicked, this,
            [this] { Guarded("CmdCancel_Click", [this] { Unload(); }); });
}

void frmCalibrateOnLocation::Form_Load()
{
    TextStep(1646, [this](const QString& t) { setWindowTitle(t); });
    TextStep(1647, CaptionOf(cmdCalibrate));
    TextStep(1648, CaptionOf(lblText));
    TextStep(31, CaptionOf(CmdCancel));
    // Closed only through its buttons.
    SetControlBox(false);
}

// Runs the calibration, reports the outcome, copies the results into the lighting window and
// closes. If the lighting window isn't loaded, the calibration still runs and only the message is
// shown.
void frmCalibrateOnLocation::cmdCalibrate_Click()
{
    TraceScope trace("frmCalibrateOnLocation::cmdCalibrate_Click", Procedure::Sub);
    // Both buttons stay disabled for the rest of this window's life, since the method ends in
    // Unload; a second press can't start another run.
    cmdCalibrate->setEnabled(false);
    CmdCancel->setEnabled(false);
    frmLightingController* lighting = Lighting();
    if (lighting)
        lighting->DisableAllControlsDuringCalibration();
    const LightingClient::Calibration result = LightingClient().CalibrateOnLocation();
    // The return code chooses only the message. What is copied below depends on which lists the
    // answer holds, not on this code.
    if (result.returnCode == 0)
        SetupParts::Box(TextOrEmpty(1675), box::kInformation | box::kModeless, TextOrEmpty(1638));
    else
        SetupParts::Box(TextOrEmpty(1676), box::kExclamation | box::kModeless, TextOrEmpty(1638));
    if (lighting)
    {
        lighting->EnableAllControlsAfterCalibration();
        // Achieved means mark the settings as needing a save. The loop stops at the shorter of
        // ring count and list, so with two means only the labels of rings 0 and 1 change and the
        // rest keep their text.
        if (!result.achieved.isEmpty())
        {
            for (int i = 0; i < std::min<int>(frmLightingController::kRings,
                                              static_cast<int>(result.achieved.size()));
                 ++i)
                lighting->LblAchievedMean[static_cast<std::size_t>(i)]->setText(result.achieved[i]);
            lighting->bNeedToSaveChanges = true;
        }
        // The currents are bounded in the same way; an empty list leaves the ring values as they
        // are.
        for (std::size_t i = 0;
             i < std::min<std::size_t>(frmLightingController::kRings, result.currents.size()); ++i)
            lighting->ucLightingRings[i]->SetValue(result.currents[i]);
        // Comes after the currents are written, so that the loop can't overwrite what this call
        // sets to zero.
        lighting->ZeroLightingValuesNotUsedAfterCalibration();
    }
    Unload();
}

// Both the finished calibration and Cancel end here through Unload, so the ring tick and the
// intensity grid are brought up to date in either case.
void frmCalibrateOnLocation::Form_Unload()
{
    RestoreRingZero();
    if (frmLightingController* lighting = Lighting())
        lighting->RefreshIntensityGrid();
    if (EngineerWindowLink* engineer = SeamOf<EngineerWindowLink>().Find())
        engineer->Window().setEnabled(false);
}

frmSetGrayCardLocation::frmSetGrayCardLocation()
    : Form("frmSetGrayCardLocation"), lblText(DialogLabel(this, "lblText", 120, 120, 4335, 735)),
      cmdSet(DialogButton(this, "cmdSet", 1200, 1000, 1455, 375)),
      CmdCancel(DialogButton(this, "CmdCancel", 2880, 1000, 1455, 375))
{
    DialogWindow(*this, 4575, 1575);
    lblText->setWordWrap(true);
    connect(cmdSet, &QPushButton::clicked, this,
            [this] { Guarded("cmdSet_Click", [this] { cmdSet_Click(); }); });
    connect(CmdCancel, &QPushButton::clicked, this,
            [this] { Guarded("CmdCancel_Click", [this] { CmdCancel_Click(); }); });
}

void frmSetGrayCardLocation::Form_Load()
{
    TextStep(1649, [this](const QString& t) { setWindowTitle(t); });
    TextStep(1670, CaptionOf(lblText));
    TextStep(1669, CaptionOf(cmdSet));
    TextStep(31, CaptionOf(CmdCancel));
}

// Stores the current stage position and conveyor width as the grey card's location, then closes
// the window and tells the user where the file is.
void frmSetGrayCardLocation::cmdSet_Click()
{
    TraceScope trace("frmSetGrayCardLocation::cmdSet_Click", Procedure::Sub);
    // The question comes only when a location is already stored. Any answer but yes returns at
    // once, with the old location kept and this window still open.
    if (GrayCardLocation::Exists() &&
        SetupParts::Box(TextOrEmpty(1671), box::kYesNo, TextOrEmpty(1649)) != box::kYes)
        return;
    const LightingClient engine;
    // Read before Unload, because Form_Unload may start the move back and the position would then
    // no longer be the one the user chose.
    const LightingClient::Position stage = engine.PhysicalPosition();
    // No answer from the PLC stores the width 0.
    const double width = QueryConveyorWidth().value_or(ConveyorWidthReading{}).current;
    if (frmLightingController* lighting = Lighting())
        lighting->ShowCrosshair(false);
    engine.SetGrayCardLocation(stage.x, stage.y, width);
    RestoreRingZero();
    // From here on only a local text and calls outside this object are used, so the message
    // doesn't need the window to exist.
    Unload();
    // The text names the file where it really is on this machine.
    QString text = TextOrEmpty(1975);
    // The path may stand in the text with doubled or with single backslashes. This call replaces
    // the doubled form and the next one the single form; a text with neither is shown unchanged.
    text.replace(QStringLiteral("c:\\\\zqx\\\\data\\\\GrayCardLocation.xml"),
                 GrayCardLocation::RealPath());
    text.replace(QStringLiteral("c:\\zqx\\data\\GrayCardLocation.xml"),
                 GrayCardLocation::RealPath());
    SetupParts::Box(text, 0, TextOrEmpty(1649), 2000);
}

// Does the same tidying as cmdSet_Click, crosshair off and ring 0 restored, but stores nothing.
void frmSetGrayCardLocation::CmdCancel_Click()
{
    if (frmLightingController* lighting = Lighting())
        lighting->ShowCrosshair(false);
    RestoreRingZero();
    Unload();
}

// Runs after Set and after Cancel alike. Only machine types that IsPLCHomingModel accepts start
// the move back; for the others there is nothing to do.
void frmSetGrayCardLocation::Form_Unload()
{
    if (!frmLightingController::IsPLCHomingModel(General::GetMachineType()))
        return;
    if (frmLightingController* lighting = Lighting())
        lighting->StartMoveBack();
}

} // namespace gui
