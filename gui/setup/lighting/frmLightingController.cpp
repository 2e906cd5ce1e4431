/*
 * Builds the lighting controller window and keeps seven light rings in step with the engine.
 * Form_Load reads limits, names, values and ring states, then starts a 200 ms timer that repaints
 * the intensity grid and sends the rings. Edits do not reach the engine directly: the handlers
 * record requested values and mark an update pending, which SendLightingUpdate delivers. Closing
 * offers to save, puts the lighting back and returns the other windows to use. The homing and
 * calibration handlers in LightingCalibration.cpp are methods of the same class and share its
 * timers, flags and width driver.
 */
#include "gui/setup/lighting/frmLightingController.h"

#include "gui/dialogs/messagebox/MessageBox.h"
#include "gui/dialogs/utilities/CPLCQuery.h"
#include "gui/dialogs/utilities/FormMod.h"
#include "gui/engineer/client/EngineerClient.h"
#include "gui/operator/general/DialogParts.h"
#include "gui/runtime/controls/values/NumericBox.h"
#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/links/Seam.h"
#include "gui/runtime/services/MessageBoxFlags.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceLog.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/runtime/xml/XmlDocument.h"
#include "gui/setup/client/SetupClient.h"
#include "gui/setup/common/SetupParts.h"
#include "gui/setup/lighting/IntensityGrid.h"
#include "gui/setup/lighting/LightingModels.h"
#include "gui/setup/lighting/resLightingController.h"
#include "gui/setup/widthdriver/WidthDriver.h"
#include "gui/startup/client/StartupClient.h"
#include "gui/startup/general/CRegistry.h"
#include "gui/startup/links/LaterWindows.h"
#include "gui/startup/login/frmLogin.h"
#include "gui/startup/machine/MachineSettings.h"
#include "gui/startup/main/MainMod.h"

#include <numeric>
#include <stdexcept>

namespace gui
{

// Set by InitialiseLightingColumn and cleared by EndLightingController, where it guards the
// release of the width driver and the return of the full-screen permission.
bool intensityPageActive = false;

namespace
{
// Rings 0 to 3 share the summed current limit.
constexpr int kLimitedRings = 4;

// Returns the label it was given, so that it can wrap the label's creation in the constructor's
// initialiser list.
QLabel* Bordered(QLabel* label)
{
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// "123" -> "1.23": the first character, a point, the rest.
QString Revision(const QString& word)
{
    // An empty word gives a lone point and "1" gives "1.", so a missing revision does no harm
    // here.
    return word.left(1) + QLatin1Char('.') + word.mid(1);
}

// Reads a missing entry as 0, for lists the engine left empty or short.
std::int32_t At(const frmLightingController::Longs& values, std::size_t i)
{
    return i < values.size() ? values[i] : 0;
}

// The column headings take two lines ("Calibrated" over "Means") between
// the application row and the first ring row (900).
constexpr int kHeadingTop = 480;
// 480 + 405 = 885, which leaves 15 units free above the first ring row at 900.
constexpr int kHeadingHeight = 405;

} // namespace

// Creates the controls, then wires them up. Members are initialised in the order the class
// declares them, whatever the order written here, so each frame must be declared ahead of the
// controls that take it as their parent. No timer is started here; Form_Load sets the running
// state.
frmLightingController::frmLightingController()
    : Form("frmLightingController"),
      FraLQCVersionInfo(SetupParts::Frame(this, "FraLQCVersionInfo", 30, 0, 8055, 585)),
      lblLightingController(
          DialogLabel(FraLQCVersionInfo, "lblLightingController", 120, 240, 1695, 255)),
      lblLightingControllerType(
          DialogLabel(FraLQCVersionInfo, "lblLightingControllerType", 1815, 240, 1000, 255)),
      lblHardwareVersion(
          DialogLabel(FraLQCVersionInfo, "lblHardwareVersion", 2880, 240, 1455, 255)),
      lblHardwareRevision(
          DialogLabel(FraLQCVersionInfo, "lblHardwareRevision", 4335, 240, 900, 255)),
      lblFirmwareVersion(
          DialogLabel(FraLQCVersionInfo, "lblFirmwareVersion", 5340, 240, 1455, 255)),
      lblFirmwareRevision(
          DialogLabel(FraLQCVersionInfo, "lblFirmwareRevision", 6795, 240, 900, 255)),
      frmRingArea(SetupParts::Frame(this, "frmLightingController", 30, 600, 8055, 3855)),
      lblApplication(DialogLabel(frmRingArea, "lblApplication", 120, 165, 1095, 255)),
      LblApplicationMode(
          Bordered(DialogLabel(frmRingArea, "LblApplicationMode", 1215, 135, 1455, 300))),
      cmdUndo(DialogButton(frmRingArea, "cmdUndo", 2760, 105, 975, 345)),
      lblMilliAmps(
          DialogLabel(frmRingArea, "lblMilliAmps", 1080, kHeadingTop, 975, kHeadingHeight)),
      lblTargets(DialogLabel(frmRingArea, "lblTargets", 2100, kHeadingTop, 855, kHeadingHeight)),
      lblCalibratedMeans(
          DialogLabel(frmRingArea, "lblCalibratedMeans", 2955, kHeadingTop, 975, kHeadingHeight)),
      picIntensityGrid(
          PlaceNamed(new IntensityGrid(frmRingArea), "picIntensityGrid", 3960, 480, 3975, 3255)),
      lblMean(DialogLabel(frmRingArea, "lblMean", 3960, 200, 1300, 255)),
      lblSigma(DialogLabel(frmRingArea, "lblSigma", 5280, 200, 1300, 255)),
      lblRange(DialogLabel(frmRingArea, "lblRange", 6600, 200, 1300, 255)),
      frmLighting(SetupParts::Frame(this, "frmLighting", 30, 4500, 4005, 1575)),
      cmdSubMode(DialogButton(frmLighting, "cmdSubMode", 120, 300, 1815, 495)),
      cmdNextView(DialogButton(frmLighting, "cmdNextView", 2040, 300, 1815, 495)),
      cmdPreviousView(DialogButton(frmLighting, "cmdPreviousView", 2040, 900, 1815, 495)),
      cmdLog(DialogButton(frmLighting, "cmdLog", 120, 900, 1815, 495)),
      frmAutoCalibration(SetupParts::Frame(this, "frmAutoCalibration", 4080, 4500, 4005, 1575)),
      cmdSetLocation(DialogButton(frmAutoCalibration, "cmdSetLocation", 120, 300, 1815, 495)),
      cmdAutoCalibration(
          DialogButton(frmAutoCalibration, "cmdAutoCalibration", 2040, 300, 1815, 495)),
      cmdCalibrateOnLocation(
          DialogButton(frmAutoCalibration, "cmdCalibrateOnLocation", 120, 900, 3735, 495)),
      tmrRefreshGrid(Timers().CreateTimer()), tmrAWAHomingFinished(Timers().CreateTimer()),
      tmrAWAProcessTimeout(Timers().CreateTimer()), tmrAWAMoveToSetPosition(Timers().CreateTimer())
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SizeTwips(*this, 8145, 6180);
    // Pins the size that the line above has just worked out, so the two must stay in this order.
    setFixedSize(size());
    static constexpr std::array<const char*, kRings> kDesignCaptions{"90-I", "90-M", "90-O", "45R",
                                                                     "45G",  "45B",  "45L"};
    // Builds one row per ring, 360 units apart: ring 0 sits at 900 and ring 6 at 3060. The
    // captions are placeholders that SetRingNames replaces with the names the engine supplies.
    for (int i = 0; i < kRings; ++i)
    {
        const auto at = static_cast<std::size_t>(i);
        const int top = 900 + i * 360;
        const QByteArray index = QByteArray::number(i);
        QCheckBox* check =
            PlaceNamed(new QCheckBox(QString::fromLatin1(kDesignCaptions[at]), frmRingArea),
                       ("chkLightingRings_" + index).constData(), 120, top, 900, 285);
        auto* box = PlaceNamed(new NumericBox("ucLightingRings", frmRingArea),
                               ("ucLightingRings_" + index).constData(), 1080, top, 975, 285);
        // A starting limit; InitialiseCurrentLimits may replace it on LQC410 models.
        box->SetMaximum(3000);
        box->SetMinimumEnabled(true);
        box->SetMaximumEnabled(true);
        chkLightingRings[at] = check;
        ucLightingRings[at] = box;
        LblTargetMeans[at] = Bordered(
            DialogLabel(frmRingArea, ("LblTargetMeans_" + index).constData(), 2100, top, 855, 285));
        LblAchievedMean[at] = Bordered(DialogLabel(
            frmRingArea, ("LblAchievedMean_" + index).constData(), 2955, top, 975, 285));
        connect(check, &QCheckBox::clicked, this,
                [this, i]
                { Guarded("chkLightingRings_Click", [this, i] { chkLightingRings_Click(i); }); });
        // A state set from code raises the click as the user's does.
        connect(check, &QCheckBox::toggled, this,
                [this, i, check]
                {
                    // Qt emits clicked for a user's action but not for setChecked, while toggled
                    // comes with both. With the pointer over the box the change is taken as a
                    // mouse click, which the connection above already handles, so the handler is
                    // not run twice. During initialising the pointer's place is ignored, because
                    // those states are set from code.
                    if (!check->underMouse() || bInitialising_)
                        Guarded("chkLightingRings_Click", [this, i] { chkLightingRings_Click(i); });
                });
        box->OnChange(
            [this, i]
            { Guarded("ucLightingRings_Change", [this, i] { ucLightingRings_Change(i); }); });
    }
    // Connects a button to a method, run inside Guarded under the handler's name. The name is kept
    // as a bare pointer, so it has to be a string literal or something else that outlives the
    // window.
    const auto button =
        [this](QPushButton* control, const char* name, void (frmLightingController::*handler)())
    {
        connect(control, &QPushButton::clicked, this,
                [this, name, handler] { Guarded(name, [this, handler] { (this->*handler)(); }); });
    };
    button(cmdUndo, "cmdUndo_Click", &frmLightingController::cmdUndo_Click);
    button(cmdNextView, "cmdNextView_Click", &frmLightingController::cmdNextView_Click);
    button(cmdPreviousView, "cmdPreviousView_Click", &frmLightingController::cmdPreviousView_Click);
    button(cmdLog, "cmdLog_Click", &frmLightingController::cmdLog_Click);
    button(cmdSetLocation, "cmdSetLocation_Click", &frmLightingController::cmdSetLocation_Click);
    button(cmdAutoCalibration, "cmdAutoCalibration_Click",
           &frmLightingController::cmdAutoCalibration_Click);
    button(cmdCalibrateOnLocation, "cmdCalibrateOnLocation_Click",
           &frmLightingController::cmdCalibrateOnLocation_Click);
    // Sets a timer's interval and handler without enabling it. The same rule holds for the name as
    // for the buttons.
    const auto timer = [this](GuiTimer& control, int interval, const char* name,
                              void (frmLightingController::*handler)())
    {
        control.SetInterval(interval);
        control.OnTick([this, name, handler]
                       { Guarded(name, [this, handler] { (this->*handler)(); }); });
    };
    timer(*tmrRefreshGrid, 200, "tmrRefreshGrid_Timer",
          &frmLightingController::tmrRefreshGrid_Timer);
    timer(*tmrAWAHomingFinished, 500, "tmrAWAHomingFinished_Timer",
          &frmLightingController::tmrAWAHomingFinished_Timer);
    timer(*tmrAWAProcessTimeout, 30000, "tmrAWAProcessTimeout_Timer",
          &frmLightingController::tmrAWAProcessTimeout_Timer);
    timer(*tmrAWAMoveToSetPosition, 600, "tmrAWAMoveToSetPosition_Timer",
          &frmLightingController::tmrAWAMoveToSetPosition_Timer);
}

// Defined here because destroying the owned WidthDriver needs its full type, which this file
// includes.
frmLightingController::~frmLightingController() = default;

// Compares with the exact texts "0" and "Disabled"; other values, such as "1", count as enabled.
bool frmLightingController::IsLightingControllerEnabled()
{
    TraceScope trace("frmLightingController::IsLightingControllerEnabled", Procedure::Function);
    const QString value = sharedRegistry().QueryValue(
        HKEY_LOCAL_MACHINE, registryRoot + QStringLiteral("KT-4\\LightingController"),
        QStringLiteral("Enabled"), QStringLiteral("Disabled"));
    return value != QStringLiteral("0") && value != QStringLiteral("Disabled");
}

bool frmLightingController::IsLQC410Model(const QString& model)
{
    return LightingModels::IsLQC410Model(model);
}

bool frmLightingController::IsPLCHomingModel(const QString& model)
{
    return LightingModels::IsPLCHomingModel(model);
}

// Tests the cached type, not the machine, so sControllerType_ must be filled from
// GetControllerType before the answer means anything.
bool frmLightingController::IsLQC410Controller() const
{
    return sControllerType_ == QStringLiteral("LQC410");
}

void frmLightingController::SetEngineerEnabled(bool enabled)
{
    if (EngineerWindowLink* engineer = SeamOf<EngineerWindowLink>().Find())
        engineer->Window().setEnabled(enabled);
}

// Looks the two lines up by object name in the engineer window. A missing window or line is passed
// over.
void frmLightingController::ShowCrosshair(bool show)
{
    EngineerWindowLink* engineer = SeamOf<EngineerWindowLink>().Find();
    if (!engineer)
        return;
    for (const char* name : {"FidLineHorz", "FidLineVer"})
        if (QWidget* line = engineer->Window().findChild<QWidget*>(QLatin1String(name)))
            line->setVisible(show);
}

// Prepares the window in a fixed order. The current limits come before the values, because filling
// the boxes runs VerifyMaximumOutput against lMaxCurrent_; the controller type comes before both
// fillings, because that check calls DisableIdleRings. The other windows are disabled early so
// that they cannot be used alongside this one.
void frmLightingController::Form_Load()
{
    TraceScope trace("frmLightingController::Form_Load", Procedure::Sub);
    InitialiseCurrentLimits();
    objAWA_ = std::make_unique<WidthDriver>();
    bAWAReleased_ = false;
    if (EngineerWindowLink* engineer = SeamOf<EngineerWindowLink>().Find())
    {
        if (QWidget* toolbar = engineer->Window().findChild<QWidget*>("SSActiveToolBars1"))
            toolbar->setEnabled(false);
        // The state has to be read before the window is disabled, since Form_Unload gives this
        // same state back.
        bEngineerWasEnabled_ = engineer->Window().isEnabled();
        engineer->Window().setEnabled(false);
    }
    if (frmLogin* login = LoadedInstance<frmLogin>())
        login->setEnabled(false);
    resLightingController::Resources_frmLightingController(*this);
    if (PreferencesWindowLink* preferences = SeamOf<PreferencesWindowLink>().Find())
        preferences->SetEnabled(false);
    bUpdatePending_ = false;
    bNeedToSaveChanges = false;
    tmrRefreshGrid->SetEnabled(false);
    bInitialising_ = false;
    emStopDialogShown = false;
    iTimeoutTicks = 0;
    iTimeoutTickLimit = 0;
    tmrAWAHomingFinished->SetEnabled(false);
    tmrAWAProcessTimeout->SetEnabled(false);
    tmrAWAMoveToSetPosition->SetEnabled(false);
    SetRingNames();
    General::CacheLightingControllerResponse();
    SetLightingControllerVersionInfo();
    // Filling the boxes raises their change: the rings they may lock are
    // those of this controller, and the values read are no user's change.
    sControllerType_ = GetControllerType();
    InitialiseLighting();
    bNeedToSaveChanges = false;
    InitialiseLightingColumn();
    // Started once the rings hold their values and states, because every tick sends them to the
    // engine.
    tmrRefreshGrid->SetEnabled(true);
    DisableIdleRings();
}

// The machine model decides first; other models take the type from the configuration file. A file
// that does not load, or has no such element, gives an empty text, which IsLQC410Controller treats
// as another controller.
QString frmLightingController::GetControllerType() const
{
    if (IsLQC410Model(General::GetMachineType()))
        return QStringLiteral("LQC410");
    XmlDocument document;
    if (!document.Load(dataFolder + QStringLiteral("LightingConfigurationValues.xml")))
        return QString();
    const std::vector<XmlNode> types = document.ElementsByTagName(QStringLiteral("ControllerType"));
    return types.empty() ? QString() : types.front().Text();
}

// Sets the limit for the summed current and, on LQC410 models, the range of each box. Other models
// use the default limit and keep the ranges set in the constructor.
void frmLightingController::InitialiseCurrentLimits()
{
    TraceScope trace("frmLightingController::InitialiseCurrentLimits", Procedure::Sub);
    if (!IsLQC410Model(General::GetMachineType()))
    {
        lMaxCurrent_ = kDefaultMaxCurrent;
        return;
    }
    const LightingClient::CurrentLimits limits =
        LightingClient().InitialiseLQC410MinimumAndMaximumCurrents();
    // A reported limit of zero or less would reject any lit ring, so the default takes its place.
    lMaxCurrent_ =
        limits.maxCurrentToController > 0 ? limits.maxCurrentToController : kDefaultMaxCurrent;
    alRequestedValues_.resize(kRings, 0);
    for (std::size_t i = 0; i < ucLightingRings.size(); ++i)
    {
        // A negative entry leaves that box's limit as it was.
        if (i < limits.minimum.size() && limits.minimum[i] >= 0)
        {
            ucLightingRings[i]->SetMinimumEnabled(true);
            ucLightingRings[i]->SetMinimum(limits.minimum[i]);
        }
        if (i < limits.maximum.size() && limits.maximum[i] >= 0)
        {
            ucLightingRings[i]->SetMaximumEnabled(true);
            ucLightingRings[i]->SetMaximum(limits.maximum[i]);
        }
    }
}

// Rings beyond the end of the list keep their design captions. The names are also kept for the
// summary shown on saving, which is left out when the list is empty.
void frmLightingController::SetRingNames()
{
    asRingNames_ = LightingClient().GetLightingControllerFileAndRingNames().rings;
    for (int i = 0; i < std::min<int>(kRings, static_cast<int>(asRingNames_.size())); ++i)
        chkLightingRings[static_cast<std::size_t>(i)]->setText(asRingNames_[i]);
}

void frmLightingController::SetLightingControllerVersionInfo()
{
    lblLightingControllerType->setText(IsLQC410Model(General::GetMachineType())
                                           ? QStringLiteral("LQC - 410")
                                           : QStringLiteral("RU - 101"));
    const QStringList words = CPLCQuery().ParsePLCString(lightingControllerRevisions, 2, 3);
    // value() gives an empty text for an index past the end, so a short answer from the parser is
    // no error.
    lblHardwareRevision->setText(Revision(words.value(0)));
    lblFirmwareRevision->setText(Revision(words.value(1)));
}

// Fills the boxes and the lists that later comparisons rest on. Requested and sent values start
// out equal, so the first update does not ask for a serial transfer; the values before are kept
// apart for the summary shown on saving.
void frmLightingController::InitialiseLighting()
{
    const LightingClient::Values values = LightingClient().GetLightingControllerValues();
    if (!values.lighting.empty())
    {
        // Each box raises its change here and writes alRequestedValues_. The lists are assigned
        // afterwards, so that they end with the engine's own figures.
        SetLightingValues(values.lighting);
        alSentValues_.assign(kRings, 0);
        alRequestedValues_.assign(kRings, 0);
        // At least one entry per ring: four values from the engine give a list of seven whose last
        // three are 0.
        alValuesBefore_.assign(std::max<std::size_t>(kRings, values.lighting.size()), 0);
        for (std::size_t i = 0; i < values.lighting.size(); ++i)
        {
            if (i < kRings)
                alSentValues_[i] = alRequestedValues_[i] = values.lighting[i];
            alValuesBefore_[i] = values.lighting[i];
        }
    }
    for (int i = 0; i < std::min<int>(kRings, static_cast<int>(values.targetGrey.size())); ++i)
        LblTargetMeans[static_cast<std::size_t>(i)]->setText(values.targetGrey[i]);
    // Without the LQC410 the calibrated means are those of rings 3 onwards.
    const int first = GetControllerType() == QStringLiteral("LQC410") ? 0 : 3;
    // With first = 3 the entries 0 to 3 go to rings 3 to 6; a fifth would be ring 7, and the loop
    // stops before it.
    for (int j = 0; j < values.calibrated.size() && first + j < kRings; ++j)
        LblAchievedMean[static_cast<std::size_t>(first + j)]->setText(values.calibrated[j]);
}

// Sets the ring check boxes from the engine while bInitialising_ is up, so that
// chkLightingRings_Click does not mark an update as pending. Both catch blocks fall through to the
// end, which lowers the flag again; left up, it would keep later clicks from being marked.
void frmLightingController::InitialiseLightingColumn()
{
    TraceScope trace("frmLightingController::InitialiseLightingColumn", Procedure::Sub);
    bNotInitialisedIntensityTab = false;
    bInitialising_ = true;
    intensityPageActive = true;
    emStopFullScreenAllowed = false;
    try
    {
        SetupClient().EnableXYTable(false);
        const Longs ledStatus = LightingClient().GetLightingStatus();
        LblApplicationMode->setText(TextOrEmpty(1244));
        cmdSubMode->setText(TextOrEmpty(1244));
        sControllerType_ = GetControllerType();
        if (IsLQC410Controller())
            SetRingStatesFromSubMode();
        else
            SetRingStatesFromLedStatus(ledStatus);
    }
    catch (const RuntimeError& error)
    {
        // The ring states stay as far as they were set.
        General::TraceLog("frmLightingController::InitialiseLightingColumn", 0,
                          error.Description());
    }
    catch (const std::out_of_range&)
    {
        // A status list shorter than the rings: as far as it reaches.
        General::TraceLog("frmLightingController::InitialiseLightingColumn", 0,
                          QStringLiteral("The LED status list is too short"));
    }
    bNotInitialisedIntensityTab = true;
    bInitialising_ = false;
}

// The list runs opposite to the rings: entry 4 is ring 2, entry 5 ring 1 and entry 6 ring 0. at()
// throws when an entry is missing, and InitialiseLightingColumn catches it; a list of five
// therefore sets ring 2 and leaves the other two alone.
void frmLightingController::SetRingStatesFromLedStatus(const Longs& ledStatus)
{
    cmdSubMode->setText(TextOrEmpty(1068));
    chkLightingRings[2]->setChecked(ledStatus.at(4) == 1);
    chkLightingRings[1]->setChecked(ledStatus.at(5) == 1);
    chkLightingRings[0]->setChecked(ledStatus.at(6) == 1);
}

// Ticks rings 0 to 3 from the current sub-mode and keeps the states, because
// PutLightStatusBackToPrimary restores them on closing. States the engine did not supply are kept
// as 0, and their check boxes are not touched.
void frmLightingController::SetRingStatesFromSubMode()
{
    const LightingClient::SubMode subMode = LightingClient().GetSubModesForCurrentApplicationMode();
    cmdSubMode->setText(TextOrEmpty(1068));
    alSubModeStates_.assign(kLimitedRings, 0);
    for (std::size_t i = 0; i < std::min<std::size_t>(kLimitedRings, subMode.states.size()); ++i)
    {
        chkLightingRings[i]->setChecked(subMode.states[i] == 1);
        alSubModeStates_[i] = subMode.states[i];
    }
}

void frmLightingController::DisableIdleRings()
{
    const std::array<std::size_t, 4> idle = IdleRings(IsLQC410Controller());
    for (std::size_t ring : idle)
    {
        ucLightingRings[ring]->setEnabled(false);
        chkLightingRings[ring]->setEnabled(false);
    }
}

void frmLightingController::chkLightingRings_Click(int index)
{
    // States set while loading come from the engine and need not be sent back to it.
    if (!bInitialising_)
        bUpdatePending_ = true;
    VerifyMaximumOutput(index);
}

// Records the new value for the next update instead of sending it. Unlike a click on a check box,
// this marks the values as changed even during loading, which is why Form_Load clears
// bNeedToSaveChanges after filling the boxes.
void frmLightingController::ucLightingRings_Change(int index)
{
    bUpdatePending_ = true;
    bNeedToSaveChanges = true;
    const auto at = static_cast<std::size_t>(index);
    // A box can change before InitialiseLighting has sized the list, and it stays unsized when the
    // engine returns no values.
    if (alRequestedValues_.size() < kRings)
        alRequestedValues_.resize(kRings, 0);
    alRequestedValues_[at] = static_cast<std::int32_t>(ucLightingRings[at]->Value());
    VerifyMaximumOutput(index);
}

// Keeps the sum of the ticked rings 0 to 3 within lMaxCurrent_ by cutting back the ring that was
// just changed. With a limit of 3000 and rings at 1000, 1500 and 800, the total is 3300; if the
// second ring was the one changed, it drops by 300 to 1200.
void frmLightingController::VerifyMaximumOutput(int index)
{
    if (verifying_)
        return;
    long total = 0;
    // Unticked rings draw nothing and are left out of the sum, so ticking a ring can exceed the
    // limit just as raising a value can.
    for (std::size_t i = 0; i < kLimitedRings; ++i)
        if (chkLightingRings[i]->isChecked())
            total += static_cast<long>(ucLightingRings[i]->Value());
    if (total <= lMaxCurrent_)
    {
        DisableIdleRings();
        return;
    }
    bNeedToSaveChanges = false;
    const auto at = static_cast<std::size_t>(index);
    // Cutting back the box raises its change again; that nested check is
    // skipped, so a box held at its minimum cannot make the cut repeat.
    // A ring outside the limited ones cannot bring the sum down.
    if (at < kLimitedRings && chkLightingRings[at]->isChecked() && !verifying_)
    {
        verifying_ = true;
        ucLightingRings[at]->SetValue(ucLightingRings[at]->Value() -
                                      static_cast<double>(total - lMaxCurrent_));
        verifying_ = false;
        // The cut is no change of the user's to keep.
        bNeedToSaveChanges = false;
    }
    SetupParts::Box(TextOrEmpty(1544) + QStringLiteral("\r\n") + TextOrEmpty(1545), box::kCritical,
                    TextOrEmpty(1542));
    for (std::size_t i = 0; i < kLimitedRings; ++i)
        if (!chkLightingRings[i]->isChecked())
            chkLightingRings[i]->setEnabled(false);
}

void frmLightingController::SetLightingValues(const Longs& values)
{
    for (std::size_t i = 0; i < std::min<std::size_t>(kRings, values.size()); ++i)
        ucLightingRings[i]->SetValue(values[i]);
}

// Gives the whole-number part of each of the seven boxes, whether the ring is ticked or not.
frmLightingController::Longs frmLightingController::GetLightingValues() const
{
    Longs values(kRings, 0);
    for (std::size_t i = 0; i < kRings; ++i)
        values[i] = static_cast<std::int32_t>(ucLightingRings[i]->Value());
    return values;
}

void frmLightingController::tmrRefreshGrid_Timer()
{
    // Marks an update on each tick, so the rings are sent every 200 ms even without an edit. The
    // calibration code calls RefreshIntensityGrid directly and sends only what was already
    // pending.
    bUpdatePending_ = true;
    RefreshIntensityGrid();
}

void frmLightingController::RefreshIntensityGrid()
{
    // Cleared for each round; SendLightingUpdate raises it again when a ticked ring's value
    // differs from the one last sent.
    bSendSerial_ = false;
    // Every step of the grid is skipped when it fails; the update still runs.
    SkipOnError(
        [this]
        {
            const LightingClient::Intensity intensity = LightingClient().GetLightIntensityValues();
            // The return leaves the lambda alone: the three figures keep their old texts, and the
            // update below still runs.
            if (!picIntensityGrid->Paint(intensity.values))
                return;
            lblMean->setText(TextOrEmpty(1140) + QString::number(intensity.mean));
            lblSigma->setText(TextOrEmpty(1141) + QString::number(intensity.sigma));
            lblRange->setText(TextOrEmpty(1142) + QString::number(intensity.range));
        });
    if (bUpdatePending_)
        SendLightingUpdate();
}

// Sends the ticks and requested values of all rings and works out whether a serial transfer is
// needed. If a ticked ring was last sent as 450 and 500 is now requested, 500 is noted as sent and
// the flag goes up. When nothing differs, the call is still made with the flag down.
void frmLightingController::SendLightingUpdate()
{
    Longs enabled(kRings, 0);
    alRequestedValues_.resize(kRings, 0);
    alSentValues_.resize(kRings, 0);
    for (std::size_t i = 0; i < kRings; ++i)
    {
        // An unticked ring's new value is not noted as sent, so the difference survives and
        // triggers the serial transfer once the ring is ticked.
        if (!chkLightingRings[i]->isChecked())
            continue;
        enabled[i] = 1;
        if (alRequestedValues_[i] != alSentValues_[i])
        {
            alSentValues_[i] = alRequestedValues_[i];
            bSendSerial_ = true;
        }
    }
    LightingClient().SetLightingValues(enabled, alRingSegments_, alRequestedValues_, bSendSerial_,
                                       false);
    // Cleared after the call, so an error thrown by it leaves the update pending for the next
    // tick.
    bUpdatePending_ = false;
}

void frmLightingController::cmdUndo_Click()
{
    TraceScope trace("frmLightingController::cmdUndo_Click", Procedure::Sub);
    if (SetupParts::Box(TextOrEmpty(1573), box::kYesNo | box::kQuestion, TextOrEmpty(1542)) !=
        box::kYes)
        return;
    SetLightingValues(LightingClient().ResetLightingValues());
    // Set after the boxes are filled, because VerifyMaximumOutput can clear the flag while they
    // change.
    bNeedToSaveChanges = true;
}

void frmLightingController::cmdNextView_Click()
{
    StartupClient().GotoNextView();
}

void frmLightingController::cmdPreviousView_Click()
{
    StartupClient().GotoPreviousView();
}

void frmLightingController::cmdLog_Click()
{
    TraceScope trace("frmLightingController::cmdLog_Click", Procedure::Sub);
    if (IsLQC410Controller())
        LightingClient().LogLightingRingStatsToFileForLQC410();
    else
        LightingClient().MeasureAndSaveIntensityOfAllImages();
}

// Builds one line per ring with its name, the value from when the window opened and the value now
// in the box. Missing names come out empty and missing old values as 0, so short lists from the
// engine still give seven lines.
QString frmLightingController::BeforeAndAfterSummary() const
{
    const auto column = [](const QString& text)
    { return MainMod::BuildTextColumn(text, QStringLiteral("30"), false); };
    const QString ring = TextOrEmpty(4100);
    const QString before = TextOrEmpty(4103) + QStringLiteral(" : ");
    const QString after = TextOrEmpty(4104) + QStringLiteral(" : ");
    QStringList lines;
    for (int i = 0; i < kRings; ++i)
    {
        const auto at = static_cast<std::size_t>(i);
        // The 90-degree rings' columns are indented; rings 4 and 6 have
        // shorter names and one blank less.
        const QString nameGap = (i == 4 || i == 6) ? QStringLiteral(" ") : QStringLiteral("  ");
        const QString indent = i < 3 ? QStringLiteral("  ") : QString();
        lines.append(
            column(asRingNames_.value(i) + nameGap + ring + QLatin1Char(':')) +
            column(indent + before + QString::number(At(alValuesBefore_, at))) +
            column(indent + after +
                   QString::number(static_cast<std::int32_t>(ucLightingRings[at]->Value()))));
    }
    return TextOrEmpty(1639) + QStringLiteral("\r\n\r\n") + lines.join(QStringLiteral("\r\n"));
}

// Asks about unsaved values and then tidies up the neighbouring windows. Every path returns false,
// and both answers go on to the same closing steps. While the whole program is closing, nothing is
// asked and nothing is saved.
bool frmLightingController::Form_QueryUnload(UnloadMode)
{
    TraceScope trace("frmLightingController::Form_QueryUnload", Procedure::Sub);
    if (appClosing)
        return false;
    if (bNeedToSaveChanges)
    {
        const int answer =
            SetupParts::Box(TextOrEmpty(1543), box::kYesNo | box::kQuestion, TextOrEmpty(1542));
        if (answer == box::kYes)
        {
            // The summary compares the boxes with the values from loading, so it is shown while
            // both are still at hand.
            if (!asRingNames_.isEmpty())
                SetupParts::Box(BeforeAndAfterSummary(), box::kInformation, TextOrEmpty(1638));
            SaveLightingChanges(true);
        }
        else
            SaveLightingChanges(false);
        // Cleared so that a repeated query does not ask about the same values again.
        bNeedToSaveChanges = false;
    }
    ShowCrosshair(false);
    if (PreferencesWindowLink* preferences = SeamOf<PreferencesWindowLink>().Find())
        preferences->Reshow();
    return false;
}

// The engine is told in both cases: the box values go along either way, and the flag carries the
// user's answer.
void frmLightingController::SaveLightingChanges(bool save)
{
    LightingClient().SaveLightingChanges(GetLightingValues(), save);
}

// Undoes what Form_Load did to the other windows and stops any homing or move still being waited
// for. The lighting is put back before those windows are enabled, so they are not used while the
// rings still change.
void frmLightingController::Form_Unload()
{
    TraceScope trace("frmLightingController::Form_Unload", Procedure::Sub);
    // Read afresh because the field is otherwise filled by the calibration buttons, which may not
    // have been pressed.
    sMachineModel_ = General::GetMachineType();
    if (IsPLCHomingModel(sMachineModel_))
        StartupClient().SetMachineIOOutput(QStringLiteral("Lighting Controller AWA Home"), false);
    EngineerClient().SetApplicationMode(applicationMode);
    EndLightingController();
    tmrAWAHomingFinished->SetEnabled(false);
    tmrAWAProcessTimeout->SetEnabled(false);
    tmrAWAMoveToSetPosition->SetEnabled(false);
    if (EngineerWindowLink* engineer = SeamOf<EngineerWindowLink>().Find())
    {
        engineer->Window().raise();
        if (QWidget* toolbar = engineer->Window().findChild<QWidget*>("SSActiveToolBars1"))
            toolbar->setEnabled(true);
        // Gives back the state saved on loading, so a window that was already disabled stays
        // disabled.
        engineer->Window().setEnabled(bEngineerWasEnabled_);
    }
    if (frmLogin* login = LoadedInstance<frmLogin>())
        login->setEnabled(true);
    if (PreferencesWindowLink* preferences = SeamOf<PreferencesWindowLink>().Find();
        preferences && !appClosing)
    {
        preferences->SetEnabled(true);
        preferences->SetSelectedItemInToolsMenuToDefault();
    }
}

void frmLightingController::EndLightingController()
{
    // The flag lets this part run once for each time the page was set up; the steps below it run
    // on every call.
    if (intensityPageActive)
    {
        intensityPageActive = false;
        emStopFullScreenAllowed = true;
        ReleaseWidthDriver();
    }
    PutLightStatusBackToPrimary();
    emStopDialogShown = false;
    tmrRefreshGrid->SetEnabled(false);
}

// Restores the lighting in one of two ways. Other models leave it to the engine in a single call,
// while LQC410 models get back the ring states saved by SetRingStatesFromSubMode, together with
// the values now in the boxes.
void frmLightingController::PutLightStatusBackToPrimary()
{
    // Ends quietly on an error: the window is closing.
    try
    {
        if (!IsLQC410Model(General::GetMachineType()))
        {
            LightingClient().SetLightingBackToPrimary();
            return;
        }
        // Empty when the sub-mode was never read, for instance after an error while loading; there
        // is then no state to restore.
        if (alSubModeStates_.empty())
            return;
        for (std::size_t i = 0; i < std::min<std::size_t>(kLimitedRings, alSubModeStates_.size());
             ++i)
            chkLightingRings[i]->setChecked(alSubModeStates_[i] == 1);
        // The serial flag is fixed at true here, so the transfer does not depend on a difference
        // between requested and sent values.
        LightingClient().SetLightingValues(alSubModeStates_, alRingSegments_, GetLightingValues(),
                                           true, true);
    }
    catch (const RuntimeError& error)
    {
        General::TraceLog("frmLightingController::PutLightStatusBackToPrimary", 0,
                          error.Description());
    }
}

} // namespace gui
