/*
 * Runs laser set-up around one engine call, AlignLaser, which a timer repeats with the values in
 * the boxes. Page_Load switches the machine to set-up and makes a first call whose answers fill
 * the boxes; Page_Unload stops the timer and undoes the set-up. The save button only raises a
 * flag, which the next call carries to the engine. aligning_ keeps ticks from nesting inside a
 * running call, and integrationTime2D holds the camera's 2-D time from load to unload.
 */
#include "gui/preferences/laser/frmPrefLaser.h"

#include "Veskor/VeskorTypes.h"
#include "gui/dialogs/messagebox/MessageBox.h"
#include "gui/dialogs/wait/frmWait.h"
#include "gui/operator/general/DialogParts.h"
#include "gui/preferences/laser/frmLaserSetupSteps.h"
#include "gui/preferences/window/PageClicks.h"
#include "gui/runtime/forms/CaptionSteps.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/links/Seam.h"
#include "gui/runtime/services/MessageBoxFlags.h"
#include "gui/runtime/text/Conversions.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/setup/client/SetupClient.h"
#include "gui/startup/client/StartupClient.h"
#include "gui/startup/links/LaterWindows.h"
#include "gui/startup/machine/MachineSettings.h"

#include <QScopeGuard>

namespace gui
{

int integrationTime2D = 0;

namespace
{

constexpr int kLaserSetup = 1223;
constexpr int kHoming = 1689;
constexpr int kSaved = 1728;
constexpr int kSaveParametersTitle = 4107;
constexpr int kSaveParameters = 4101;
constexpr int kModelessInformation = 8388608 + 64;
constexpr int kEntireFrame = 7;
constexpr int kSettleMs = 250;

// The starting value is set before the constructor attaches the change handlers, so it does not
// reach laserPosition_ or windowHeight_. The limit lifted here is replaced by each box's own
// maximum in the constructor.
NumericBox* Box(QWidget* parent, const char* name, int left, int top, double value)
{
    auto* box = PlaceNamed(new NumericBox(name, parent), name, left, top, 1215, 315);
    box->SetMaximum(NumericBox::kUnbounded);
    box->SetValue(value);
    return box;
}

CheckBox* Check(QWidget* parent, const char* name, int top)
{
    return PlaceNamed(new CheckBox(name, parent), name, 120, top, 255, 255);
}

// The engineering window and the preference window are locked while the
// engine homes Z; they come back however the homing ends.
class Locked
{
public:
    // Must be held in a named local: a temporary would be destroyed at once and unlock the windows
    // before the homing starts.
    explicit Locked(QWidget& preferences) : preferences_(preferences) { Set(false); }
    ~Locked() { Set(true); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

private:
    void Set(bool enabled)
    {
        preferences_.setEnabled(enabled);
        // The engineering window is looked up again for the unlock instead of being kept, so a
        // link that is gone by then is skipped.
        if (EngineerWindowLink* engineer = SeamOf<EngineerWindowLink>().Find())
            engineer->Window().setEnabled(enabled);
    }
    QWidget& preferences_;
};

// The folder and the file name are joined without a separator, so dataFolder has to end with one.
QString SavedMessage()
{
    return TextOrEmpty(kSaved) + QLatin1Char('"') + dataFolder +
           QStringLiteral("Paste_3D_Calibration_Data.txt") + QLatin1Char('"');
}

} // namespace

// Members are initialised in the order the header declares them, not in the order written here.
// SSFrame1 and SSFrame2 must therefore stay declared ahead of the boxes and buttons that take them
// as parent, or those would be given an uninitialised pointer.
frmPrefLaser::frmPrefLaser(PreferencePageHost& host)
    : PreferencePage("frmPrefLaser", host),
      nbIntegrationTime(Box(this, "nbIntegrationTime", 3000, 240, 4)),
      In(DialogLabel(this, "In", 240, 270, 2655, 255)),
      AutoIntTime(Check(this, "AutoIntTime", 720)),
      Label1(DialogLabel(this, "Label1", 480, 720, 2655, 255)),
      InvertDisplay(Check(this, "InvertDisplay", 1080)),
      Label2(DialogLabel(this, "Label2", 480, 1080, 2655, 255)),
      SSFrame1(PlaceNamed(new QGroupBox(this), "SSFrame1", 120, 1440, 4335, 975)),
      numBoxWOIHeight(Box(SSFrame1, "numBoxWOIHeight", 2880, 120, 32)),
      Label3(DialogLabel(SSFrame1, "Label3", 120, 150, 2655, 255)),
      laserPosInWOI(Box(SSFrame1, "laserPosInWOI", 2880, 540, 10)),
      Label4(DialogLabel(SSFrame1, "Label4", 120, 570, 2655, 255)),
      SSFrame2(PlaceNamed(new QGroupBox(this), "SSFrame2", 120, 2520, 4335, 735)),
      Laser_Calibration(DialogButton(SSFrame2, "Laser_Calibration", 120, 160, 1995, 435)),
      Exit_Calibration(DialogButton(SSFrame2, "Exit_Calibration", 2220, 160, 1995, 435)),
      cmdSaveLaserWOIBottomOffset(
          DialogButton(this, "cmdSaveLaserWOIBottomOffset", 4560, 1560, 1275, 735)),
      cmdHomeZAxis(DialogButton(this, "cmdHomeZAxis", 4560, 2520, 1275, 735)),
      Timer1(Timers().CreateTimer())
{
    SizeTwips(*this, kWidthTwips, kHeightTwips);
    nbIntegrationTime->SetMaximum(320000);
    nbIntegrationTime->SetMaximumEnabled(true);
    nbIntegrationTime->SetMinimumEnabled(true);
    numBoxWOIHeight->SetMinimum(1);
    numBoxWOIHeight->SetMaximum(256);
    numBoxWOIHeight->SetMinimumEnabled(true);
    laserPosInWOI->SetMaximum(255);
    laserPosInWOI->SetMaximumEnabled(true);
    laserPosInWOI->SetMinimumEnabled(true);
    Exit_Calibration->setEnabled(false);
    // Only the interval and the handler are set here. Ticks begin when Page_Load enables the
    // timer, after its first engine call has filled the boxes.
    Timer1->SetInterval(kTickMs);
    Timer1->OnTick([this] { Guarded("Timer1_Timer", [this] { Timer1_Timer(); }); });
    // Exit_Calibration_Click sends laserPosition_ and windowHeight_ without reading the boxes, so
    // an edit has to be copied into these members as it happens.
    laserPosInWOI->OnChange([this] { laserPosition_ = CLng(laserPosInWOI->Value()); });
    numBoxWOIHeight->OnChange([this] { windowHeight_ = CLng(numBoxWOIHeight->Value()); });
    ConnectClick(*this, cmdSaveLaserWOIBottomOffset, "cmdSaveLaserWOIBottomOffset_Click",
                 &frmPrefLaser::cmdSaveLaserWOIBottomOffset_Click);
    ConnectClick(*this, Laser_Calibration, "Laser_Calibration_Click",
                 &frmPrefLaser::Laser_Calibration_Click);
    ConnectClick(*this, Exit_Calibration, "Exit_Calibration_Click",
                 &frmPrefLaser::Exit_Calibration_Click);
    ConnectClick(*this, cmdHomeZAxis, "cmdHomeZAxis_Click", &frmPrefLaser::cmdHomeZAxis_Click);
}

// Packs the check boxes, the page's state and the arguments into one structure, makes the call and
// copies four results back. The laser position only goes in; the engine's own figure comes back in
// laserPositionExisting_. The save flag is sent but not cleared here, so it goes out with each
// further call until the caller drops it.
void frmPrefLaser::AlignLaser(int& integrationTime, int laserPosition, int& windowHeight)
{
    PreferencesClient::AlignLaser values;
    values.autoIntegrationTime = AutoIntTime->Value() == CheckBox::Checked;
    values.invertDisplay = InvertDisplay->Value() == CheckBox::Checked;
    values.integrationTime = integrationTime;
    values.saveSettings = saveLaserWOISettings_;
    values.laserPosition = laserPosition;
    values.laserPositionExisting = laserPositionExisting_;
    values.windowHeight = windowHeight;
    values.promptForSaveOnExit = promptForSaveOnExit_;
    aligning_ = true;
    // The destructor clears the flag when the call throws too. Otherwise one failed call would
    // make Timer1_Timer return early for as long as the page lives.
    struct Done
    {
        bool& flag;
        ~Done() { flag = false; }
    } done{aligning_};
    PreferencesClient().DisplayAlignLaser(values);
    integrationTime = values.integrationTime;
    laserPositionExisting_ = values.laserPositionExisting;
    windowHeight = values.windowHeight;
    promptForSaveOnExit_ = values.promptForSaveOnExit;
}

void frmPrefLaser::Page_Load()
{
    saveLaserWOISettings_ = false;
    SetupClient().EnableXYTable(false);
    autoIntegrationTime_ = false;
    const PreferencesClient::IntegrationTimes times = PreferencesClient().GetIntegrationTime();
    int integrationTime = times.threeD;
    laserPosition_ = -1;
    windowHeight_ = -1;
    if (EngineerDisplayLink* display = SeamOf<EngineerDisplayLink>().Find())
        display->SetViewMode(kEntireFrame, false);
    Exit_Calibration->setEnabled(false);
    // -1 and -1: the engine measures the line and reports the camera's height.
    int height = windowHeight_;
    AlignLaser(integrationTime, laserPosition_, height);
    laserPosition_ = laserPositionExisting_;
    laserPosInWOI->SetValue(laserPositionExisting_);
    numBoxWOIHeight->SetValue(height);
    // The call above worked on the 3-D time in a local variable. The 2-D time kept here was read
    // before that call, so it is the value to give back at unload.
    integrationTime2D = times.twoD;
    nbIntegrationTime->SetValue(integrationTime);
    emStopFullScreenAllowed = false;
    // Started only after the boxes hold the engine's answers; an earlier tick would send the
    // constructor's starting values instead.
    Timer1->SetEnabled(true);
    General::SetLasersAndLightingRings(true, false);
    TextStep(4017, CaptionOf(In));
    TextStep(4020, CaptionOf(Label1));
    TextStep(4021, CaptionOf(Label2));
    TextStep(4018, CaptionOf(Label3));
    TextStep(4019, CaptionOf(Label4));
    TextStep(4022, CaptionOf(Laser_Calibration));
    TextStep(4025, CaptionOf(Exit_Calibration));
    TextStep(4023, CaptionOf(cmdSaveLaserWOIBottomOffset));
    TextStep(4024, CaptionOf(cmdHomeZAxis));
}

void frmPrefLaser::Timer1_Timer()
{
    // A call still outstanding (the GUI let events run meanwhile) is not
    // joined by another.
    if (aligning_)
        return;
    // Read once before the call, because events can run during it. A box toggled meanwhile then
    // counts from the next tick and does not change the branch below.
    autoIntegrationTime_ = AutoIntTime->Value() == CheckBox::Checked;
    int integrationTime = CLng(nbIntegrationTime->Value());
    laserPosition_ = CLng(laserPosInWOI->Value());
    // The height the engine returns stays in this local, so the box keeps the engineer's entry.
    int height = CLng(numBoxWOIHeight->Value());
    AlignLaser(integrationTime, laserPosition_, height);
    // Reached only when the call has returned normally. If it throws, the flag stays set and the
    // next tick sends the save request again.
    if (saveLaserWOISettings_)
    {
        QString key;
        sharedMessageBox().MsgBoxEx(SavedMessage(), kModelessInformation, TextOrEmpty(kLaserSetup),
                                    QString(), 0, key, 0, nullptr, QString());
        saveLaserWOISettings_ = false;
    }
    // With automatic time on, the box follows the time the engine reports together with its window
    // height. Otherwise it takes the value AlignLaser handed back, which replaces the one typed if
    // the engine changed it.
    if (autoIntegrationTime_)
    {
        const PreferencesClient::WOIHeight window = PreferencesClient().GetWOIHeight();
        defaultWOIHeight_ = window.height;
        currentIntegrationTime_ = window.integrationTime;
        nbIntegrationTime->SetValue(currentIntegrationTime_);
    }
    else
        nbIntegrationTime->SetValue(integrationTime);
}

// Sends nothing itself: it decides whether the flag is raised, and the next tick passes the flag
// to the engine and tells the user.
void frmPrefLaser::cmdSaveLaserWOIBottomOffset_Click()
{
    laserPosition_ = CLng(laserPosInWOI->Value());
    windowHeight_ = CLng(numBoxWOIHeight->Value());
    // With a height of 32 the limit is 16.0, so position 16 is accepted at once and position 17
    // leads to the question.
    if (windowHeight_ / 2.0 >= laserPosition_)
    {
        saveLaserWOISettings_ = true;
        return;
    }
    const QString twoBreaks = QStringLiteral("\r\n\r\n");
    const QString prompt =
        QStringLiteral("Laser Position in WOI must <= 1/2 of Laser Window Height") + twoBreaks +
        QStringLiteral("Eg: If WOI Height =32, then the Position in WOI <= 16") + twoBreaks +
        QString(24, QLatin1Char(' ')) + QStringLiteral("Do you want to continue?");
    // Yes saves in spite of the limit. Any other answer writes false, which also withdraws an
    // earlier save request still waiting for a tick.
    saveLaserWOISettings_ =
        ShowMessage(prompt, box::kYesNo, QStringLiteral("Save Laser WOI Bottom Offset")) ==
        box::kYes;
}

// The wait window is closed from a destructor, so it goes away whether the homing returns or
// throws. It is enabled again before closing to undo the disabling above.
void frmPrefLaser::HomeZUnderWait()
{
    frmWait& wait = FormInstance<frmWait>();
    wait.Wait(this, TextOrEmpty(kHoming), false);
    wait.setEnabled(false);
    struct Closed
    {
        frmWait& wait;
        ~Closed()
        {
            wait.setEnabled(true);
            wait.CancelWait();
        }
    } closed{wait};
    PreferencesClient().HomeZAxis();
}

// Both buttons are off while Z homes, and afterwards only Exit_Calibration comes on, so a
// calibration has to be left before another can start.
void frmPrefLaser::Laser_Calibration_Click()
{
    Laser_Calibration->setEnabled(false);
    Exit_Calibration->setEnabled(false);
    HomeZUnderWait();
    FormInstance<frmLaserSetupSteps>().ShowModeless(this);
    const PreferencesClient::WOIHeight window = PreferencesClient().GetWOIHeight();
    defaultWOIHeight_ = window.height;
    currentIntegrationTime_ = window.integrationTime;
    numBoxWOIHeight->SetValue(defaultWOIHeight_);
    // The starting position is 16, which the save check accepts without a question from a window
    // height of 32 upwards.
    laserPosInWOI->SetValue(kCalibrationLaserPosition);
    windowHeight_ = CLng(numBoxWOIHeight->Value());
    laserPosition_ = CLng(laserPosInWOI->Value());
    Exit_Calibration->setEnabled(true);
}

// The counterpart of Laser_Calibration_Click: it homes Z again, asks whether to save and ends with
// Laser_Calibration as the enabled button.
void frmPrefLaser::Exit_Calibration_Click()
{
    Exit_Calibration->setEnabled(false);
    Laser_Calibration->setEnabled(false);
    HomeZUnderWait();
    nbIntegrationTime->SetValue(kCalibrationEndIntegrationTime);
    saveLaserWOISettings_ = ShowMessage(TextOrEmpty(kSaveParameters), box::kYesNo,
                                        TextOrEmpty(kSaveParametersTitle)) == box::kYes;
    // This call carries the 2-D time, not the 45 just put in the box, which goes out with the next
    // tick. The time is passed by reference, so the engine's answer is stored in
    // integrationTime2D. After a yes the flag stays set for Timer1_Timer, which shows the saved
    // message and clears it.
    AlignLaser(integrationTime2D, laserPosition_, windowHeight_);
    Laser_Calibration->setEnabled(true);
}

void frmPrefLaser::cmdHomeZAxis_Click()
{
    // A refused homing is shown by the handler's guard; the button comes
    // back with the windows, so Z can be homed again.
    cmdHomeZAxis->setEnabled(false);
    const QScopeGuard enable([this] { cmdHomeZAxis->setEnabled(true); });
    // Locals are destroyed in reverse order, so the windows are unlocked first and the button is
    // enabled after them.
    const Locked locked(Host().Window());
    HomeZUnderWait();
}

void frmPrefLaser::Page_Unload()
{
    // The timer stops before the last AlignLaser. A later tick would send the box's integration
    // time and replace the 2-D time restored below.
    Timer1->SetEnabled(false);
    emStopFullScreenAllowed = true;
    int height = CLng(numBoxWOIHeight->Value());
    AlignLaser(integrationTime2D, CLng(laserPosInWOI->Value()), height);
    General::SetLasersAndLightingRings(false, true);
    // The lasers are off and the rings on before this wait of 250 ms, so the picture snapped next
    // is taken in the restored light.
    Timers().Wait(kSettleMs);
    const StartupClient display;
    display.Snap();
    SetupClient().EnableXYTable(true);
    display.Zoom(kyvTimesOne);
}

} // namespace gui
