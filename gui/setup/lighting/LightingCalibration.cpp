// The calibration side of the lighting controller window: homing the
// conveyor (through the PLC or the serial width driver), the grey-card
// location, the automatic calibration and the calibration on a location.

#include "gui/dialogs/messagebox/MessageBox.h"
#include "gui/dialogs/wait/frmWait.h"
#include "gui/runtime/controls/values/NumericBox.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/WaitLoop.h"
#include "gui/runtime/forms/WaitPointer.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/links/Seam.h"
#include "gui/runtime/services/MessageBoxFlags.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceLog.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/setup/client/SetupClient.h"
#include "gui/setup/common/SetupParts.h"
#include "gui/setup/lighting/GrayCardLocation.h"
#include "gui/setup/lighting/IntensityGrid.h"
#include "gui/setup/lighting/frmCalibrateOnLocation.h"
#include "gui/setup/lighting/frmLightingController.h"
#include "gui/setup/lighting/frmSetGrayCardLocation.h"
#include "gui/setup/widthdriver/AutoWidthSettings.h"
#include "gui/setup/widthdriver/WidthDriver.h"
#include "gui/startup/client/StartupClient.h"
#include "gui/startup/links/LaterWindows.h"
#include "gui/startup/machine/MachineSettings.h"

#include <future>

namespace gui
{

namespace
{
// StartPLCHoming raises this output and StartMoveBack drops it. Form_Unload spells the same name
// out for itself, so the two texts must stay equal.
constexpr const char* kHomeOutput = "Lighting Controller AWA Home";

// Joins the texts of an inclusive run of ids, one to a line: 1783 to 1785 gives three lines.
QString Joined(int first, int last)
{
    QStringList lines;
    for (int id = first; id <= last; ++id)
        lines.append(TextOrEmpty(id));
    return lines.join(QStringLiteral("\r\n"));
}

void EnableEngineer(bool enabled)
{
    if (EngineerWindowLink* engineer = SeamOf<EngineerWindowLink>().Find())
        engineer->Window().setEnabled(enabled);
}

} // namespace

void frmLightingController::DisableAllControlsDuringCalibration()
{
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setEnabled(false);
}

// Touches push buttons alone, so ring check boxes locked by DisableIdleRings stay locked. It keeps
// no record of earlier states: a button disabled for another reason is enabled here too.
void frmLightingController::EnableAllControlsAfterCalibration()
{
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setEnabled(true);
}

void frmLightingController::ZeroLightingValuesNotUsedAfterCalibration()
{
    // The choice of idle rings depends on the controller type, so the cached type is refreshed
    // before it is tested.
    sControllerType_ = GetControllerType();
    const std::array<std::size_t, 4> unused = IdleRings(IsLQC410Controller());
    for (std::size_t ring : unused)
    {
        ucLightingRings[ring]->SetValue(0);
        LblAchievedMean[ring]->clear();
    }
}

void frmLightingController::cmdSetLocation_Click()
{
    TraceScope trace("frmLightingController::cmdSetLocation_Click", Procedure::Sub);
    EnableEngineer(true);
    sMachineModel_ = General::GetMachineType();
    if (IsPLCHomingModel(sMachineModel_))
    {
        // PLC homing finishes in a timer tick long after this handler has returned. The pending
        // action is how EndPLCHoming knows which button's work to carry on with.
        sPendingAction_ = QStringLiteral("SetLocation");
        StartPLCHoming();
        return;
    }
    {
        // The block ends the wait pointer's lifetime before the location window opens.
        const ProgramWaitPointer wait;
        bHomingSuccessful = HomeAWA();
    }
    if (bHomingSuccessful)
        ShowSetLocation();
}

void frmLightingController::cmdAutoCalibration_Click()
{
    TraceScope trace("frmLightingController::cmdAutoCalibration_Click", Procedure::Sub);
    EnableEngineer(true);
    // The calibration needs a stored card position, so this is tested before the conveyor is
    // moved. On this way out the engineer window, enabled above, is disabled again.
    if (!GrayCardLocation::Exists())
    {
        SetupParts::Box(TextOrEmpty(1625) + QStringLiteral("\r\n") + TextOrEmpty(1626),
                        box::kOkCancel | box::kExclamation, TextOrEmpty(1638));
        EnableEngineer(false);
        return;
    }
    sMachineModel_ = General::GetMachineType();
    if (IsPLCHomingModel(sMachineModel_))
    {
        sPendingAction_ = QStringLiteral("AutoCalibration");
        StartPLCHoming();
        return;
    }
    if (HomeAWA())
    {
        // Called directly rather than through the timer, so the grid is fresh and a pending ring
        // change has gone to the engine before the calibration starts.
        RefreshIntensityGrid();
        RunAutoCalibration();
    }
}

void frmLightingController::cmdCalibrateOnLocation_Click()
{
    TraceScope trace("frmLightingController::cmdCalibrateOnLocation_Click", Procedure::Sub);
    EnableEngineer(true);
    // The user's tick on ring 0 is remembered before the next line overwrites it; in the other
    // order the saved state would be true every time.
    b80DegreeRingChecked = chkLightingRings[0]->isChecked();
    chkLightingRings[0]->setChecked(true);
    ReleaseWidthDriver();
    FormInstance<frmCalibrateOnLocation>().ShowModeless(this);
}

void frmLightingController::ShowSetLocation()
{
    // An unreadable or incomplete location file skips the move, and the window still opens at the
    // present stage position.
    if (const std::optional<GrayCardLocation::Position> card = GrayCardLocation::Read())
        LightingClient().MoveToRealPoint(card->x, card->y);
    ShowCrosshair(true);
    b80DegreeRingChecked = chkLightingRings[0]->isChecked();
    chkLightingRings[0]->setChecked(true);
    FormInstance<frmSetGrayCardLocation>().ShowModeless(this);
    if (EngineerDisplayLink* display = SeamOf<EngineerDisplayLink>().Find())
        display->picMainDisplay().setFocus();
}

void frmLightingController::ReleaseWidthDriver()
{
    // A second call does nothing, so both the calibration button and the closing window may
    // release the driver. HomeAWA sees the flag and builds a new driver when one is needed again.
    if (bAWAReleased_)
        return;
    if (objAWA_)
        objAWA_->release();
    objAWA_.reset();
    bAWAReleased_ = true;
}

// Homes the conveyor through the serial driver and returns true for result code 0 alone. The
// checks run from cheapest to slowest: no board in the machine, settings present, then the
// driver's own start; each failure shows its message and returns before the window is disabled.
bool frmLightingController::HomeAWA()
{
    TraceScope trace("frmLightingController::HomeAWA", Procedure::Function);
    if (General::IsBoardPresent())
    {
        SetupParts::Box(TextOrEmpty(1774) + QStringLiteral("\r\n") + TextOrEmpty(1623),
                        box::kExclamation, TextOrEmpty(1636));
        return false;
    }
    if (!AutoWidthSettings::KeyExists())
    {
        SetupParts::Box(TextOrEmpty(1792), 0, TextOrEmpty(1622));
        return false;
    }
    if (bAWAReleased_ || !objAWA_)
    {
        objAWA_ = std::make_unique<WidthDriver>();
        bAWAReleased_ = false;
    }
    const AutoWidthSettings::Settings settings = AutoWidthSettings::Read();
    // Here 0 means failure, the reverse of home(), where 0 is success.
    if (objAWA_->initialise(settings.serialPort, 9600, 0, 8, 1, 1) == 0)
    {
        General::TraceLog("frmLightingController::HomeAWA", 0,
                          QString::fromStdString(objAWA_->LastError()));
        SetupParts::Box(TextOrEmpty(1791), 0, TextOrEmpty(1622));
        return false;
    }
    setEnabled(false);
    FormInstance<frmWait>().Wait(this, TextOrEmpty(1619), false);
    // The homing takes tens of seconds: it runs off the window's thread
    // while the window keeps painting.
    WidthDriver& driver = *objAWA_;
    // The task borrows the driver and the settings by reference, so neither may be destroyed or
    // replaced until get() has returned. Both outlive it here because this method stays in
    // WaitUntil until the result is ready.
    std::future<int> homing =
        std::async(std::launch::async, [&driver, &settings] { return driver.home(settings.home); });
    WaitUntil([&homing]
              { return homing.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    const int code = homing.get();
    // The wait window is looked up again rather than kept, because it may no longer be loaded
    // after the wait.
    if (frmWait* wait = LoadedInstance<frmWait>())
        wait->CancelWait();
    setEnabled(true);
    ShowHomingResult(code);
    return code == 0;
}

// Translates the driver's result code into a message: 0 is success, 1 to 5 have texts of their
// own, and any other code shows the driver's last error. Code 1, for example, shows the seven
// texts 1776 to 1782 on separate lines.
void frmLightingController::ShowHomingResult(int code)
{
    const QString awa = TextOrEmpty(1621);
    switch (code)
    {
    case 0:
        SetupParts::Box(TextOrEmpty(1775), box::kInformation, TextOrEmpty(1622), 2000);
        return;
    case 1:
        SetupParts::Box(Joined(1776, 1782), box::kExclamation, awa);
        return;
    case 2:
        SetupParts::Box(Joined(1783, 1785), box::kExclamation, awa);
        return;
    case 3:
        SetupParts::Box(Joined(1786, 1789), box::kExclamation, awa);
        return;
    case 4:
        SetupParts::Box(TextOrEmpty(1790), box::kExclamation, awa);
        return;
    case 5:
        SetupParts::Box(TextOrEmpty(1700), box::kExclamation, TextOrEmpty(1619));
        return;
    default:
        // No valid answer from the driver: said, rather than passed over.
        SetupParts::Box(TextOrEmpty(1791) + QStringLiteral("\r\n") +
                            QString::fromStdString(objAWA_ ? objAWA_->LastError() : std::string()),
                        box::kExclamation, awa);
    }
}

// Starts the homing and returns at once. From here tmrAWAHomingFinished polls the PLC while
// tmrAWAProcessTimeout counts the time, and EndPLCHoming stops both.
void frmLightingController::StartPLCHoming()
{
    DisableAllControlsDuringCalibration();
    StartupClient().SetMachineIOOutput(QLatin1String(kHomeOutput), true);
    bMoving = false;
    // The time-out timer ticks every 30000 ms, so two ticks allow about 60 seconds. The count is
    // reset as well, since the move back uses the same pair of fields.
    iTimeoutTickLimit = 2;
    iTimeoutTicks = 0;
    tmrAWAProcessTimeout->SetEnabled(true);
    tmrAWAHomingFinished->SetEnabled(true);
    FormInstance<frmWait>().Wait(this, TextOrEmpty(1619), false);
}

void frmLightingController::tmrAWAProcessTimeout_Timer()
{
    ++iTimeoutTicks;
    // Switching itself off is the time-out signal that ProcessTimedOut reads. The timer must
    // therefore be enabled before anyone polls, or the wait would look expired from the start.
    if (iTimeoutTicks == iTimeoutTickLimit)
        tmrAWAProcessTimeout->SetEnabled(false);
}

bool frmLightingController::ProcessTimedOut() const
{
    return !tmrAWAProcessTimeout->Enabled();
}

// Decides each half second whether the homing is over. An input that is off means finished only
// after it has been seen on, which bMoving records; before that it means the PLC has not begun,
// and polling goes on until the time-out.
void frmLightingController::tmrAWAHomingFinished_Timer()
{
    const bool homing = SetupClient().MachineIOInputStatus(QStringLiteral("AWA Axis Homing"));
    if (homing)
    {
        bMoving = true;
        if (!ProcessTimedOut())
            return;
        SetupParts::Box(TextOrEmpty(1821) + QStringLiteral(" \r\n") + TextOrEmpty(1822),
                        box::kExclamation, TextOrEmpty(1619));
    }
    else if (bMoving)
    {
        if (frmWait* wait = LoadedInstance<frmWait>())
            wait->CancelWait();
        SetupParts::Box(TextOrEmpty(1810), box::kInformation, TextOrEmpty(1619), 500);
    }
    else if (ProcessTimedOut())
    {
        // The PLC never reported the homing: bounded by the same time-out.
        SetupParts::Box(TextOrEmpty(4200), box::kExclamation, TextOrEmpty(1619));
    }
    else
        return;
    EndPLCHoming();
}

// Both timers are stopped first, so that no further poll can end the same homing twice. The
// buttons are enabled before the pending action runs, because RunAutoCalibration disables them
// again for its own duration.
void frmLightingController::EndPLCHoming()
{
    tmrAWAHomingFinished->SetEnabled(false);
    tmrAWAProcessTimeout->SetEnabled(false);
    EnableAllControlsAfterCalibration();
    if (frmWait* wait = LoadedInstance<frmWait>())
        wait->CancelWait();
    if (sPendingAction_ == QStringLiteral("AutoCalibration"))
    {
        RefreshIntensityGrid();
        RunAutoCalibration();
    }
    else if (sPendingAction_ == QStringLiteral("SetLocation"))
        ShowSetLocation();
}

// Runs the engine's calibration and copies its results into the window. Achieved means and
// currents are handled separately, each up to the shorter of its list and the seven rings, so a
// missing list leaves the old figures in place.
void frmLightingController::RunAutoCalibration()
{
    TraceScope trace("frmLightingController::RunAutoCalibration", Procedure::Sub);
    DisableAllControlsDuringCalibration();
    const LightingClient::Calibration result = LightingClient().AutoCalibrate();
    if (result.returnCode == 0)
        SetupParts::Box(TextOrEmpty(1675), box::kInformation, TextOrEmpty(1638));
    else
        SetupParts::Box(TextOrEmpty(1676), box::kExclamation, TextOrEmpty(1638));
    EnableAllControlsAfterCalibration();
    if (!result.achieved.isEmpty())
    {
        for (int i = 0; i < std::min<int>(kRings, static_cast<int>(result.achieved.size())); ++i)
            LblAchievedMean[static_cast<std::size_t>(i)]->setText(result.achieved[i]);
        bNeedToSaveChanges = true;
    }
    // Each box raises its change as it is set, so the new currents become requested values and go
    // through the maximum current check.
    for (std::size_t j = 0; j < std::min<std::size_t>(kRings, result.currents.size()); ++j)
        ucLightingRings[j]->SetValue(result.currents[j]);
    // Comes after the currents are filled in, or figures returned for idle rings would remain in
    // their boxes.
    ZeroLightingValuesNotUsedAfterCalibration();
    // Machines homed through the serial driver are finished here; PLC models still have to bring
    // the conveyor back.
    if (!IsPLCHomingModel(sMachineModel_))
        return;
    StartMoveBack();
}

void frmLightingController::StartMoveBack()
{
    StartupClient().SetMachineIOOutput(QLatin1String(kHomeOutput), false);
    // With the emergency stop dialog up there is no move to wait for, so no timer is started and
    // the grid keeps refreshing.
    if (emStopDialogShown)
        return;
    bMoving = false;
    iTimeoutTicks = 0;
    iTimeoutTickLimit = 2;
    // The grid stays still during the move; EndMoveBack starts it again.
    tmrRefreshGrid->SetEnabled(false);
    tmrAWAProcessTimeout->SetEnabled(true);
    tmrAWAMoveToSetPosition->SetEnabled(true);
    FormInstance<frmWait>().Wait(this, TextOrEmpty(1824), false);
}

// Follows the move back with the same on-then-off logic as the homing. An input that goes off
// after bMoving was set passes both branches and ends the wait without a message.
void frmLightingController::tmrAWAMoveToSetPosition_Timer()
{
    const bool moving = SetupClient().MachineIOInputStatus(QStringLiteral("AWA Moving"));
    if (moving)
    {
        bMoving = true;
        if (!ProcessTimedOut())
            return;
        SetupParts::Box(TextOrEmpty(1823), box::kExclamation, TextOrEmpty(1819));
    }
    else if (!bMoving)
    {
        if (!ProcessTimedOut())
            return;
        // The PLC never reported the move back: bounded as well.
        SetupParts::Box(TextOrEmpty(4201), box::kExclamation, TextOrEmpty(1819));
    }
    EndMoveBack();
}

void frmLightingController::EndMoveBack()
{
    tmrAWAMoveToSetPosition->SetEnabled(false);
    tmrAWAProcessTimeout->SetEnabled(false);
    EnableAllControlsAfterCalibration();
    if (frmWait* wait = LoadedInstance<frmWait>())
        wait->CancelWait();
    tmrRefreshGrid->SetEnabled(true);
}

} // namespace gui
