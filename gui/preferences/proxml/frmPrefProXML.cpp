/*
 * Edits a board's profile settings as a dialog: tagged texts from the engine fill the controls,
 * and OK turns the controls back into tagged texts. Form_Load sets captions, prepares lists and
 * limits, and then loads the values, in that order. OK sends the values first, then the assignment
 * mode, and reloads the board if that mode differs from the loaded one. The fields
 * autoAssignToPartNumAlg and m_bAutoAssignBefore carry that comparison between the steps. Cancel
 * closes without sending, and Defaults changes the controls alone.
 */
#include "gui/preferences/proxml/frmPrefProXML.h"

#include "gui/dialogs/messagebox/MessageBox.h"
#include "gui/dialogs/wait/frmWait.h"
#include "gui/engineer/client/EngineerClient.h"
#include "gui/engineer/window/EngineerOwner.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/preferences/client/ProfileClient.h"
#include "gui/preferences/proxml/ProfileTexts.h"
#include "gui/runtime/controls/PictureButton.h"
#include "gui/runtime/forms/CaptionSteps.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceLog.h"
#include "gui/startup/client/StartupClient.h"
#include "gui/startup/links/LaterWindows.h"

#include <array>
#include <optional>

namespace gui
{

namespace
{

constexpr int kWidth = 8235;
constexpr int kHeight = 7410;
constexpr int kFrameWidth = 3240;
// Row n of a frame starts at 300 + n * 400, so row 2 is at 1100; the pitch leaves 85 between
// controls of height 315.
constexpr int kRowTop = 300;
constexpr int kRowPitch = 400;
constexpr int kLabelLeft = 120;
constexpr int kLabelWidth = 1860;
constexpr int kControlLeft = 2040;
constexpr int kControlWidth = 1080;
constexpr int kRowHeight = 315;
// The length of both lists sent to the engine. Slot 0 stays empty, so at most 30 tags fit.
constexpr int kProfileListLength = 31;
// The two modes passed to SetAutoAssignOfDeposits, one for each option button in Frame1.
constexpr int kAssignByPartNumber = 1;
constexpr int kAssignByPackageAndPartNumber = 2;
constexpr int kCriticalStyle = 16;

// The position is the meaning: LoadProXMLValues computes these indexes and ValuesToSend decodes
// them, so a reordered or inserted entry needs a change in both.
constexpr std::array<const char*, 3> kRectModes = {" Off", "Scan", " ROI"};
// The index works as two bits, 1 for WOI and 2 for Res, so 3 is both. The same two methods rely on
// it.
constexpr std::array<const char*, 4> kSpeedOptions = {"      None     ", "      WOI      ",
                                                      "      Res      ", "WOI & Res"};

QGroupBox* Frame(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    return PlaceNamed(new QGroupBox(parent), name, left, top, width, height);
}

QLabel* RowLabel(QWidget* frame, const char* name, const char* text, int row)
{
    return PlaceNamed(new QLabel(QString::fromLatin1(text), frame), name, kLabelLeft,
                      kRowTop + row * kRowPitch, kLabelWidth, kRowHeight);
}

// The limits are set before the value. With maximumOn false the maximum is handed over but not
// switched on, and without a minimum the lower limit is left untouched.
NumericBox* RowNumber(QWidget* frame, const char* name, int row, double value, double maximum,
                      bool maximumOn, std::optional<double> minimum = std::nullopt)
{
    auto* box = PlaceNamed(new NumericBox(name, frame), name, kControlLeft,
                           kRowTop + row * kRowPitch, kControlWidth, kRowHeight);
    box->SetMaximum(maximum);
    box->SetMaximumEnabled(maximumOn);
    if (minimum)
    {
        box->SetMinimum(*minimum);
        box->SetMinimumEnabled(true);
    }
    box->SetValue(value);
    return box;
}

CheckBox* RowCheck(QWidget* frame, const char* name, int row)
{
    return PlaceNamed(new CheckBox(name, frame), name, kControlLeft, kRowTop + row * kRowPitch, 255,
                      kRowHeight);
}

ComboBox* RowCombo(QWidget* frame, const char* name, int row)
{
    // Starts 360 further left and is 360 wider than the other controls, so its right edge stays in
    // line with theirs at 3120.
    auto* combo = PlaceNamed(new ComboBox(name, frame), name, kControlLeft - 360,
                             kRowTop + row * kRowPitch, kControlWidth + 360, kRowHeight);
    combo->setEditable(true);
    return combo;
}

QPushButton* Button(QWidget* parent, const char* name, const char* text, int left, int top)
{
    return PlaceNamed(new QPushButton(QString::fromLatin1(text), parent), name, left, top, 1095,
                      375);
}

// Text without a leading number sets the box to 0, because the reader returns 0 for it. The box
// keeps its value just when the number does not fit an int: "99999999999" is traced and dropped.
void SetNumber(NumericBox& box, const QString& tag, const QString& text)
{
    if (const std::optional<int> number = ProfileTexts::LeadingWholeNumber(text))
        box.SetValue(*number);
    else
        General::TraceLog("frmPrefProXML::LoadProXMLValues", 0,
                          QStringLiteral("% holds a number beyond range; kept"), {tag});
}

// The cast cuts the fraction instead of rounding: 12.9 is sent as "12". Going through an integer
// also keeps exponents out of the text.
QString Whole(const NumericBox& box)
{
    return QString::number(static_cast<long long>(box.Value()));
}

// The engineering window's buttons disabled and enabled around a board
// reload; those disabled before stay disabled.
class ReloadLock
{
public:
    // Works without an engineering window: with a null engineer just the dialog is disabled and
    // the wait window shown.
    ReloadLock(frmEngineer* engineer, QWidget& dialog) : engineer_(engineer), dialog_(dialog)
    {
        if (engineer_)
        {
            // Read before anything is disabled. Qt reports a child as disabled once its window is,
            // so a later reading would be false for both buttons.
            inspectWasEnabled_ = engineer_->cmdInspect->isEnabled();
            releaseWasEnabled_ = engineer_->cmdRelease->isEnabled();
            engineer_->cmdInspect->setEnabled(false);
            engineer_->cmdRelease->setEnabled(false);
            engineer_->setEnabled(false);
            engineer_->cmdFind->setEnabled(false);
            engineer_->cmdPreferences->setEnabled(false);
        }
        dialog_.setEnabled(false);
        FormInstance<frmWait>().Wait(&dialog_, TextOrEmpty(1801), false);
    }
    // Runs on every way out of the scope, so an exception from the board reload still closes the
    // wait window and gives the windows back.
    ~ReloadLock()
    {
        // Looks up the wait window without assuming that it is still loaded.
        if (frmWait* wait = LoadedInstance<frmWait>())
            wait->CancelWait();
        // The dialog comes first because the early return below skips the rest when there is no
        // engineering window.
        dialog_.setEnabled(true);
        if (!engineer_)
            return;
        // Enabling the window does not bring back children that were disabled explicitly, so the
        // buttons are enabled one by one.
        engineer_->setEnabled(true);
        engineer_->cmdFind->setEnabled(true);
        engineer_->cmdPreferences->setEnabled(true);
        // Inspect and Release come back only if they were enabled when the lock was taken.
        if (inspectWasEnabled_)
            engineer_->cmdInspect->setEnabled(true);
        if (releaseWasEnabled_)
            engineer_->cmdRelease->setEnabled(true);
    }
    // A copy would run the destructor a second time and enable the windows while the reload is
    // still going on.
    ReloadLock(const ReloadLock&) = delete;
    ReloadLock& operator=(const ReloadLock&) = delete;

private:
    // May be null. The dialog is held by reference and must outlive the lock.
    frmEngineer* engineer_;
    QWidget& dialog_;
    bool inspectWasEnabled_ = false;
    bool releaseWasEnabled_ = false;
};

} // namespace

// Rows take their frame as parent, so the header must declare a frame before the controls inside
// it: members are initialised in declaration order, whatever the order written here. The numbers
// are starting values; InitialiseControls changes the speed and resolution limits, and
// LoadProXMLValues replaces the values whose tags are present.
frmPrefProXML::frmPrefProXML()
    : Form("frmPrefProXML"),
      enablezCompFrame(Frame(this, "enablezCompFrame", 120, 120, kFrameWidth, 960)),
      zAxisEnable(RowCheck(enablezCompFrame, "zAxisEnable", 0)),
      EnableZAxisLabel(RowLabel(enablezCompFrame, "EnableZAxisLabel", "Enable Z Axis", 0)),
      ZAxisFrame(Frame(this, "ZAxisFrame", 120, 1200, kFrameWidth, 2880)),
      NumProfilePoints(RowNumber(ZAxisFrame, "NumProfilePoints", 0, 2, 30, true, 2)),
      NumProfilePointsLabel(RowLabel(ZAxisFrame, "NumProfilePointsLabel", "Profiles", 0)),
      YAnchorOffset(RowNumber(ZAxisFrame, "YAnchorOffset", 1, 0, 1000, false)),
      YOffsetLabel(RowLabel(ZAxisFrame, "YOffsetLabel", "Y Offset", 1)),
      XAnchorOffset(RowNumber(ZAxisFrame, "XAnchorOffset", 2, 0, 1000, false)),
      XOffsetLabel(RowLabel(ZAxisFrame, "XOffsetLabel", "X Offset", 2)),
      bUsePlanDirectionCheck(RowCheck(ZAxisFrame, "bUsePlanDirectionCheck", 3)),
      LblbUsePlanDirection(RowLabel(ZAxisFrame, "LblbUsePlanDirection", "Use Plan Direction", 3)),
      SaveProfilesCheck(RowCheck(ZAxisFrame, "SaveProfilesCheck", 4)),
      SaveProfilePointsLabel(
          RowLabel(ZAxisFrame, "SaveProfilePointsLabel", "Save Profile Points", 4)),
      SaveProfileImagesCheck(RowCheck(ZAxisFrame, "SaveProfileImagesCheck", 5)),
      SaveProfileImagesLabel(
          RowLabel(ZAxisFrame, "SaveProfileImagesLabel", "Save Profile Images", 5)),
      MiscConfigLabel(Frame(this, "MiscConfigLabel", 3480, 120, kFrameWidth, 1200)),
      VariableScanYCheckBox(RowCheck(MiscConfigLabel, "VariableScanYCheckBox", 0)),
      VariableScanYLabel(RowLabel(MiscConfigLabel, "VariableScanYLabel", "Variable Scan Y", 0)),
      SaveAcqPlanCheckBox(RowCheck(MiscConfigLabel, "SaveAcqPlanCheckBox", 1)),
      SaveAcqPlanLabel(RowLabel(MiscConfigLabel, "SaveAcqPlanLabel", "Save Acquisition Plan", 1)),
      SpeedResFrame(Frame(this, "SpeedResFrame", 3480, 1440, kFrameWidth, 1800)),
      SpeedNumBox(RowNumber(SpeedResFrame, "SpeedNumBox", 0, 105000, 300000, true, 50000)),
      SpeedLabel(RowLabel(SpeedResFrame, "SpeedLabel", "Speed", 0)),
      ResNumBox(RowNumber(SpeedResFrame, "ResNumBox", 1, 20, 30, true, 10)),
      ResolutionLabel(RowLabel(SpeedResFrame, "ResolutionLabel", "Resolution", 1)),
      cbSpeedOptions(RowCombo(SpeedResFrame, "cbSpeedOptions", 2)),
      lbSpeedOptions(RowLabel(SpeedResFrame, "lbSpeedOptions", "Speed Options", 2)),
      CamAlgFrame(Frame(this, "CamAlgFrame", 3480, 3360, kFrameWidth, 2640)),
      CamThresNumBox(RowNumber(CamAlgFrame, "CamThresNumBox", 0, 15, 255, true, 0)),
      ThresholdLabel(RowLabel(CamAlgFrame, "ThresholdLabel", "Threshold", 0)),
      CamUppThreshNumBox(RowNumber(CamAlgFrame, "CamUppThreshNumBox", 1, 255, 255, false)),
      CamUppThreshLabel(RowLabel(CamAlgFrame, "CamUppThreshLabel", "Upper Threshold", 1)),
      CamIntTimeNumBox(RowNumber(CamAlgFrame, "CamIntTimeNumBox", 2, 45, 1000, false)),
      CamIntTimeLabel(RowLabel(CamAlgFrame, "CamIntTimeLabel", "Integration Time", 2)),
      CamOutlierThreshNumBox(RowNumber(CamAlgFrame, "CamOutlierThreshNumBox", 3, 16, 1000, false)),
      CamOutlierThreshLabel(RowLabel(CamAlgFrame, "CamOutlierThreshLabel", "Outlier Threshold", 3)),
      ReferencePlaneFrame(Frame(this, "ReferencePlaneFrame", 120, 4200, kFrameWidth, 1800)),
      RefPlaneEnabledCheck(RowCheck(ReferencePlaneFrame, "RefPlaneEnabledCheck", 0)),
      RefPlaneEnabledLabel(RowLabel(ReferencePlaneFrame, "RefPlaneEnabledLabel", "Enabled", 0)),
      RefFromPadCheck(RowCheck(ReferencePlaneFrame, "RefFromPadCheck", 1)),
      RefFromPADLabel(RowLabel(ReferencePlaneFrame, "RefFromPADLabel", "From Pad", 1)),
      RefThresHoldNumBox(
          RowNumber(ReferencePlaneFrame, "RefThresHoldNumBox", 2, 10, 1000, true, 1)),
      RefThresholdLabel(RowLabel(ReferencePlaneFrame, "RefThresholdLabel", "Threshold", 2)),
      frameImageRect(Frame(this, "frameImageRect", 4680, 6120, 2160, 1080)),
      chkUseGlobal(PlaceNamed(new CheckBox("chkUseGlobal", frameImageRect), "chkUseGlobal", 1800,
                              300, 255, 315)),
      lbUseGlobal(PlaceNamed(new QLabel(QStringLiteral("Use Global"), frameImageRect),
                             "lbUseGlobal", 120, 300, 1620, 315)),
      cbRectMode(PlaceNamed(new ComboBox("cbRectMode", frameImageRect), "cbRectMode", 1020, 660,
                            1020, 315)),
      lbLocal(PlaceNamed(new QLabel(QStringLiteral("Local"), frameImageRect), "lbLocal", 120, 660,
                         840, 315)),
      Frame1(Frame(this, "Frame1", 120, 6120, 4440, 1080)),
      optAutoAssignPartNumAlg(PlaceNamed(new OptionButton("optAutoAssignPartNumAlg", Frame1),
                                         "optAutoAssignPartNumAlg", 120, 300, 4200, 315)),
      optAutoAssignPackagePartNumAlg(
          PlaceNamed(new OptionButton("optAutoAssignPackagePartNumAlg", Frame1),
                     "optAutoAssignPackagePartNumAlg", 120, 660, 4200, 315)),
      cmdOK(Button(this, "cmdOK", "OK", 6960, 240)),
      cmCancel(Button(this, "cmCancel", "Cancel", 6960, 720)),
      CmdDefaults(Button(this, "CmdDefaults", "Defaults", 6960, 6360))
{
    cbRectMode->setEditable(true);
    // Customised hints with a title alone leave out the close button, so the dialog is left
    // through OK or Cancel.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint);
    SizeTwips(*this, kWidth, kHeight);
    // Freezes the size that SizeTwips has just set, so it must come after it.
    setFixedSize(size());
    MoveTwips(*this, 45, 435);
    chkUseGlobal->OnValueSet([this] { chkUseGlobal_Click(); });
    zAxisEnable->OnValueSet([this] { zAxisEnable_Click(); });
    connect(CmdDefaults, &QPushButton::clicked, this,
            [this] { Guarded("CmdDefaults_Click", [this] { CmdDefaults_Click(); }); });
    connect(cmdOK, &QPushButton::clicked, this,
            [this] { Guarded("cmdOK_Click", [this] { cmdOK_Click(); }); });
    connect(cmCancel, &QPushButton::clicked, this,
            [this] { Guarded("cmCancel_Click", [this] { cmCancel_Click(); }); });
    SetCancelButton(cmCancel);
}

void frmPrefProXML::Form_Load()
{
    // The board template names the profile: a template "A" gives the title "A.pro.xml".
    setWindowTitle(StartupClient().BoardTemplate() + QStringLiteral(".pro.xml"));
    // Caption text ids by control. Text 1913 serves both threshold labels. LblbUsePlanDirection
    // and cmdOK are not listed and keep the text given in the constructor.
    const std::pair<int, QWidget*> captions[] = {
        {1898, enablezCompFrame},
        {1899, EnableZAxisLabel},
        {1900, ZAxisFrame},
        {1901, NumProfilePointsLabel},
        {1902, YOffsetLabel},
        {1903, XOffsetLabel},
        {1904, SaveProfilePointsLabel},
        {1905, SaveProfileImagesLabel},
        {1906, MiscConfigLabel},
        {1907, VariableScanYLabel},
        {1908, SaveAcqPlanLabel},
        {1909, SpeedResFrame},
        {1910, SpeedLabel},
        {1911, ResolutionLabel},
        {1993, lbSpeedOptions},
        {1912, CamAlgFrame},
        {1913, ThresholdLabel},
        {1994, CamUppThreshLabel},
        {1995, CamIntTimeLabel},
        {1996, CamOutlierThreshLabel},
        {1879, ReferencePlaneFrame},
        {1874, RefPlaneEnabledLabel},
        {1875, RefFromPADLabel},
        {1913, RefThresholdLabel},
        {1997, frameImageRect},
        {1998, lbUseGlobal},
        {1999, lbLocal},
        {4110, Frame1},
        {1744, optAutoAssignPartNumAlg},
        {1745, optAutoAssignPackagePartNumAlg},
        {1574, CmdDefaults},
        {31, cmCancel},
    };
    for (const auto& [id, widget] : captions)
        TextStep(id, CaptionOf(widget));
    // Must precede the loading: it fills the lists whose indexes are selected there, and it
    // disables the camera boxes that loading enables again when their tags are present.
    InitialiseControls();
    LoadProXMLValues();
    // Comes after the loading because it follows the state of zAxisEnable.
    UpdateZAxisControls();
    // Remembers the flag that ApplyAutoAssignOption later hands to the board reload.
    ReadAutoBridgeActive();
    // Reported last, when the dialog is already filled.
    if (engineOffline)
    {
        QString key;
        sharedMessageBox().MsgBoxEx(TextOrEmpty(1992), kCriticalStyle, QString(), QString(), 0, key,
                                    0, nullptr, QString());
    }
}

void frmPrefProXML::InitialiseControls()
{
    // Clearing first keeps a repeated load from doubling the entries. The order of adding gives
    // the list indexes.
    cbRectMode->clear();
    for (const char* text : kRectModes)
        cbRectMode->AddItem(QString::fromLatin1(text));
    cbSpeedOptions->clear();
    for (const char* text : kSpeedOptions)
        cbSpeedOptions->AddItem(QString::fromLatin1(text));
    // These three settings stay disabled unless the profile holds a non-empty value for their tag.
    for (QWidget* widget : std::initializer_list<QWidget*>{
             CamIntTimeNumBox, CamUppThreshNumBox, CamOutlierThreshNumBox, CamIntTimeLabel,
             CamUppThreshLabel, CamOutlierThreshLabel})
        widget->setEnabled(false);
    // Widens the limits from the constructor, 10 to 30 for the resolution and 50000 to 300000 for
    // the speed, before profile values are put in. Whether a limit is switched on is left as it
    // was.
    ResNumBox->SetMaximum(100);
    ResNumBox->SetMinimum(1);
    SpeedNumBox->SetMaximum(500000);
    SpeedNumBox->SetMinimum(1000);
}

// Walks the pairs once. Three tags need their own handling and end the turn with continue; the
// others are looked up in the tables, and a tag found in none of them changes nothing. Controls
// whose tag is absent keep their present value, apart from the two lists and the assignment
// option, which are set after the loop.
void frmPrefProXML::LoadProXMLValues()
{
    const EngineerClient::ProXMLValues file = EngineerClient().ProXML();
    // Only the first Active tag counts: after "False", a later "True" does not check the box.
    bool activeSeen = false;
    bool cameraView = false;
    bool applyToROI = false;
    bool alterRes = false;
    bool alterWOI = false;
    bool autoAssignSeen = false;
    const std::pair<const char*, NumericBox*> numbers[] = {
        {"Points", NumProfilePoints},          {"AnchorYStartOffset", YAnchorOffset},
        {"AnchorXStartOffset", XAnchorOffset}, {"ScanSpeed", SpeedNumBox},
        {"ScanResolution", ResNumBox},         {"RefThreshold", RefThresHoldNumBox},
        {"AlgThreshold", CamThresNumBox},
    };
    // The labels are listed as well because they are enabled together with their box.
    const std::tuple<const char*, NumericBox*, QLabel*> cameraNumbers[] = {
        {"IntegrationTime3D", CamIntTimeNumBox, CamIntTimeLabel},
        {"AlgThresholdUpper", CamUppThreshNumBox, CamUppThreshLabel},
        {"MaxPixelTransitions", CamOutlierThreshNumBox, CamOutlierThreshLabel},
    };
    // A check box is set for TRUE alone. FALSE or other text leaves it as it was and does not
    // uncheck it.
    const std::pair<const char*, CheckBox*> checks[] = {
        {"SaveProfilePoints", SaveProfilesCheck},      {"UsePlanDirection", bUsePlanDirectionCheck},
        {"SaveProfileImages", SaveProfileImagesCheck}, {"VaribleScanY", VariableScanYCheckBox},
        {"SaveAcquisitionPlan", SaveAcqPlanCheckBox},  {"RefFromPAD", RefFromPadCheck},
        {"RefPlaneEnabled", RefPlaneEnabledCheck},
    };
    // Each list choice depends on two tags that may arrive in either order, so the flags are
    // collected here and combined after the loop.
    const std::pair<const char*, bool*> remembered[] = {
        {"UseCameraViewRepresentation", &cameraView},
        {"ApplyCamViewToROI", &applyToROI},
        {"AlterResForSpeed", &alterRes},
        {"AlterWOIForSpeed", &alterWOI},
    };
    for (const auto& [tag, value] : ProfileTexts::Pairs(file.tags, file.values))
    {
        if (tag == QLatin1String("Active"))
        {
            if (!activeSeen && ProfileTexts::IsTrue(value))
                zAxisEnable->SetValue(CheckBox::Checked);
            activeSeen = true;
            continue;
        }
        if (tag == QLatin1String("UseGlobalCamViewParameter"))
        {
            const bool global = ProfileTexts::IsTrue(value);
            chkUseGlobal->SetValue(global ? CheckBox::Checked : CheckBox::Unchecked);
            // The mode list applies to the local setting, so it is disabled while the global one
            // is used.
            cbRectMode->setEnabled(!global);
            continue;
        }
        if (tag == QLatin1String("AutoAssignToPartNumAlg"))
        {
            // Set even if the value is neither TRUE nor FALSE; such a value then leaves the option
            // and the field untouched, and the default after the loop is not applied.
            autoAssignSeen = true;
            if (ProfileTexts::IsTrue(value))
            {
                optAutoAssignPartNumAlg->SetValue(true);
                autoAssignToPartNumAlg = true;
            }
            else if (ProfileTexts::IsFalse(value))
            {
                optAutoAssignPackagePartNumAlg->SetValue(true);
                autoAssignToPartNumAlg = false;
            }
            continue;
        }
        // An empty value is skipped, since SetNumber would turn it into 0.
        for (const auto& [name, box] : numbers)
            if (tag == QLatin1String(name) && !value.isEmpty())
                SetNumber(*box, tag, value);
        for (const auto& [name, box, label] : cameraNumbers)
            if (tag == QLatin1String(name) && !value.isEmpty())
            {
                // The tag's presence is what makes the setting editable, even if its number turns
                // out to be out of range.
                box->setEnabled(true);
                label->setEnabled(true);
                SetNumber(*box, tag, value);
            }
        for (const auto& [name, check] : checks)
            if (tag == QLatin1String(name) && ProfileTexts::IsTrue(value))
                check->SetValue(CheckBox::Checked);
        for (const auto& [name, flag] : remembered)
            if (tag == QLatin1String(name))
                *flag = ProfileTexts::IsTrue(value);
    }
    // Without the camera view the index is 0, whatever ApplyCamViewToROI says. With it, the ROI
    // flag decides between 2 and 1.
    cbRectMode->SetListIndex(!cameraView ? 0 : (applyToROI ? 2 : 1));
    // Res alone gives 2, WOI alone 1, both 3 and neither 0; ValuesToSend takes the index apart the
    // same way.
    cbSpeedOptions->SetListIndex(alterRes ? (alterWOI ? 3 : 2) : (alterWOI ? 1 : 0));
    // A profile without the tag counts as assignment by part number. The field is set along with
    // the option because SaveProXMLValues later takes it as the state before the edit.
    if (!autoAssignSeen)
    {
        optAutoAssignPartNumAlg->SetValue(true);
        autoAssignToPartNumAlg = true;
    }
}

// Any state other than Unchecked, a greyed box included, enables the controls.
void frmPrefProXML::UpdateZAxisControls()
{
    const bool enabled = zAxisEnable->Value() != CheckBox::Unchecked;
    for (QWidget* widget : std::initializer_list<QWidget*>{
             ZAxisFrame, NumProfilePoints, YAnchorOffset, XAnchorOffset, SaveProfilesCheck,
             bUsePlanDirectionCheck, SaveProfileImagesCheck, NumProfilePointsLabel, YOffsetLabel,
             XOffsetLabel, SaveProfilePointsLabel, SaveProfileImagesLabel, LblbUsePlanDirection})
        widget->setEnabled(enabled);
}

void frmPrefProXML::ReadAutoBridgeActive()
{
    // Reset first, so that a profile without an Active tag gives false and not an earlier result.
    m_bAutoBridgeActive = false;
    const ProfileClient::TagValues bridging = ProfileClient().AutoBridgeXMLValues();
    // One true Active is enough and a later false does not take it back, unlike the first-one rule
    // in LoadProXMLValues.
    for (const auto& [tag, value] : ProfileTexts::Pairs(bridging.tags, bridging.values))
        if (tag == QLatin1String("Active") && ProfileTexts::IsTrue(value))
            m_bAutoBridgeActive = true;
}

void frmPrefProXML::chkUseGlobal_Click()
{
    // Only a fully checked box means global; any other state leaves the local mode list usable.
    const bool local = chkUseGlobal->Value() != CheckBox::Checked;
    cbRectMode->setEnabled(local);
    lbLocal->setEnabled(local);
}

// Changes controls only. The field autoAssignToPartNumAlg keeps the loaded state, so a following
// OK still notices that the assignment changed and reloads the board.
void frmPrefProXML::CmdDefaults_Click()
{
    zAxisEnable->SetValue(CheckBox::Unchecked);
    NumProfilePoints->SetValue(3);
    YAnchorOffset->SetValue(0);
    XAnchorOffset->SetValue(0);
    SpeedNumBox->SetValue(105000);
    ResNumBox->SetValue(20);
    RefThresHoldNumBox->SetValue(10);
    CamThresNumBox->SetValue(15);
    // The camera boxes get their defaults even while disabled, because ValuesToSend sends them in
    // either case.
    CamIntTimeNumBox->SetValue(45);
    CamUppThreshNumBox->SetValue(255);
    CamOutlierThreshNumBox->SetValue(16);
    for (CheckBox* check :
         {SaveProfilesCheck, bUsePlanDirectionCheck, SaveProfileImagesCheck, VariableScanYCheckBox,
          SaveAcqPlanCheckBox, RefFromPadCheck, RefPlaneEnabledCheck})
        check->SetValue(CheckBox::Unchecked);
    optAutoAssignPartNumAlg->SetValue(true);
    chkUseGlobal->SetValue(CheckBox::Checked);
    cbRectMode->SetListIndex(0);
    cbSpeedOptions->SetListIndex(0);
}

// Sends the full set of tags, including those the loaded profile did not hold. The spellings must
// match the ones LoadProXMLValues looks for, "VaribleScanY" included, or a saved setting would not
// be found on the next load.
frmPrefProXML::SentValues frmPrefProXML::ValuesToSend() const
{
    using ProfileTexts::BooleanText;
    // A greyed box is sent as "False", since just Checked counts.
    const auto checked = [](const CheckBox* check)
    { return BooleanText(check->Value() == CheckBox::Checked); };
    // Each index splits into two flags, the reverse of the loading: mode 1 gives True and False,
    // mode 2 True and True. Speed option 3 sets both the WOI and the Res flag.
    const int rect = cbRectMode->ListIndex();
    const int speed = cbSpeedOptions->ListIndex();
    const std::pair<const char*, QString> sent[] = {
        {"Active", checked(zAxisEnable)},
        {"Points", Whole(*NumProfilePoints)},
        {"AnchorYStartOffset", Whole(*YAnchorOffset)},
        {"AnchorXStartOffset", Whole(*XAnchorOffset)},
        {"SaveProfilePoints", checked(SaveProfilesCheck)},
        {"SaveProfileImages", checked(SaveProfileImagesCheck)},
        {"VaribleScanY", checked(VariableScanYCheckBox)},
        {"SaveAcquisitionPlan", checked(SaveAcqPlanCheckBox)},
        {"ScanSpeed", Whole(*SpeedNumBox)},
        {"ScanResolution", Whole(*ResNumBox)},
        {"RefPlaneEnabled", checked(RefPlaneEnabledCheck)},
        {"RefFromPAD", checked(RefFromPadCheck)},
        {"RefThreshold", Whole(*RefThresHoldNumBox)},
        {"AlgThreshold", Whole(*CamThresNumBox)},
        {"AutoAssignToPartNumAlg", BooleanText(optAutoAssignPartNumAlg->Value())},
        {"UseGlobalCamViewParameter", checked(chkUseGlobal)},
        {"UseCameraViewRepresentation", BooleanText(rect != 0)},
        {"ApplyCamViewToROI", BooleanText(rect == 2)},
        {"AlterWOIForSpeed", BooleanText(speed == 1 || speed == 3)},
        {"AlterResForSpeed", BooleanText(speed == 2 || speed == 3)},
        {"IntegrationTime3D", Whole(*CamIntTimeNumBox)},
        {"AlgThresholdUpper", Whole(*CamUppThreshNumBox)},
        {"MaxPixelTransitions", Whole(*CamOutlierThreshNumBox)},
        {"UsePlanDirection", checked(bUsePlanDirectionCheck)},
    };
    // Both lists start as 31 empty strings, and a tag and its value share one position.
    SentValues values{QStringList(kProfileListLength), QStringList(kProfileListLength)};
    // Filling starts at 1. The 24 entries take slots 1 to 24, leaving 0 and 25 to 30 empty; a
    // table of more than 30 entries would write past the end.
    int position = 1;
    for (const auto& [tag, value] : sent)
    {
        values.tags[position] = QString::fromLatin1(tag);
        values.values[position] = value;
        ++position;
    }
    return values;
}

void frmPrefProXML::SaveProXMLValues()
{
    // The old choice must be saved before the next line overwrites it, or ApplyAutoAssignOption
    // would see no change and skip the reload.
    m_bAutoAssignBefore = autoAssignToPartNumAlg;
    autoAssignToPartNumAlg = optAutoAssignPartNumAlg->Value();
    const SentValues values = ValuesToSend();
    ProfileClient().SetProXMLValues(values.tags, values.values);
}

// Relies on SaveProXMLValues having run, since that sets both sides of the comparison. The mode is
// sent on each call, the costly reload follows only a change: loaded as true with the package
// option now chosen, true differs from false and the board is reloaded.
void frmPrefProXML::ApplyAutoAssignOption()
{
    ProfileClient().SetAutoAssignOfDeposits(
        optAutoAssignPartNumAlg->Value() ? kAssignByPartNumber : kAssignByPackageAndPartNumber);
    if (m_bAutoAssignBefore == autoAssignToPartNumAlg)
    {
        autoAssignReloaded = false;
        return;
    }
    // Holds the windows disabled until the method returns, so the reload has to stay inside this
    // scope.
    const ReloadLock lock(EngineerWindowFor(parentWidget()), *this);
    EngineerClient().ReloadBoard(m_bAutoBridgeActive);
    // Reached only when the reload came back without an exception.
    autoAssignReloaded = true;
}

void frmPrefProXML::cmdOK_Click()
{
    // Must come first: it stores the old and new assignment choice that ApplyAutoAssignOption
    // compares.
    SaveProXMLValues();
    // The status bar is refreshed after the values are sent and before a possible reload; without
    // an engineering window the step is skipped.
    if (frmEngineer* engineer = EngineerWindowFor(parentWidget()))
        engineer->UpdateStatusBar();
    ApplyAutoAssignOption();
    // Closing comes last because the reload lock still disables and enables this dialog.
    Unload(UnloadMode::Code);
}

void frmPrefProXML::cmCancel_Click()
{
    // Edits are simply dropped: nothing was sent while the dialog was open, so there is nothing to
    // undo.
    Unload(UnloadMode::Code);
}

} // namespace gui
