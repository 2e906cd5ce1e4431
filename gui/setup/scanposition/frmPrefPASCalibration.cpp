/*
 * Puts a scan calibration frame above a rotation block on one page. The check box switches the
 * engine's scan correction, and loading sets box and engine to the same state. Create and Verify
 * run their engine call and then leave for the console, closing the page and the preference
 * window, while the rotation block works on the page by itself.
 */
#include "gui/setup/scanposition/frmPrefPASCalibration.h"

#include "gui/operator/general/DialogParts.h"
#include "gui/runtime/controls/Panel3D.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/setup/client/SetupClient.h"
#include "gui/startup/windows/GeneralConsole.h"

namespace gui
{

namespace
{
constexpr int kScanFrameHeight = 735;
// Comes to 1035: the scan frame starts at 240, is 735 high and is followed by a gap of 60.
constexpr int kRotationTop = 240 + kScanFrameHeight + 60;

bool CalibrateRange(const RotationReports& reports)
{
    // The extra rule sits on Calibrate here, while Validate takes any ordered ranges. With 1-3,
    // 3-5 and 6-8 Calibrate is accepted, but with 1-3, 1-5 and 6-8 it is refused, as two starts
    // are equal.
    return RangesOrdered(reports) && StartsApart(reports);
}

} // namespace

frmPrefPASCalibration::frmPrefPASCalibration(PreferencePageHost& host)
    : PreferencePage("frmPrefPASCalibration", host, kCalibrationPageOffsetTwips),
      pnlPascalibration(PlaceNamed(new Panel3D("pnlPascalibration", this), "pnlPascalibration", 0,
                                   0, kWidthTwips, kHeightTwips)),
      MeasureCalFrame(PlaceNamed(new QGroupBox(pnlPascalibration), "MeasureCalFrame", 0, 0,
                                 kWidthTwips, kHeightTwips)),
      fraPASCalibration(PlaceNamed(new QGroupBox(MeasureCalFrame), "fraPASCalibration", 120, 240,
                                   kWidthTwips - 240, kScanFrameHeight)),
      chkEnable(PlaceNamed(new CheckBox("chkEnable", fraPASCalibration), "chkEnable", 120, 330,
                           2400, 255)),
      fraSetup0(PlaceNamed(new QGroupBox(fraPASCalibration), "fraSetup_0", 2640, 60, 2925, 615)),
      cmdCreate(DialogButton(fraSetup0, "cmdCreate", 120, 240, 1275, 315)),
      cmdVerify(DialogButton(fraSetup0, "cmdVerify", 1515, 240, 1275, 315)),
      rotation(*this, MeasureCalFrame, 120, kRotationTop, "fraSetup_1",
               {CalibrateRange, RangesOrdered})
{
    // The text stands left of the box.
    chkEnable->setLayoutDirection(Qt::RightToLeft);
    // Tied to the value being set, not to a mouse click, so a SetValue from code can come through
    // here as well; loading_ exists for that case.
    chkEnable->OnValueSet([this] { Guarded("chkEnable_Click", [this] { chkEnable_Click(); }); });
    const auto click =
        [this](QPushButton* button, const char* procedure, void (frmPrefPASCalibration::*handler)())
    {
        connect(button, &QPushButton::clicked, this,
                [this, procedure, handler] { Guarded(procedure, [&] { (this->*handler)(); }); });
    };
    click(cmdCreate, "cmdCreate_Click", &frmPrefPASCalibration::cmdCreate_Click);
    click(cmdVerify, "cmdVerify_Click", &frmPrefPASCalibration::cmdVerify_Click);
}

void frmPrefPASCalibration::Page_Load()
{
    SetCaptions();
    InitialisePASTab();
}

void frmPrefPASCalibration::Page_Unload()
{
    rotation.Release();
}

void frmPrefPASCalibration::SetCaptions()
{
    // The page's texts in the string table.
    MeasureCalFrame->setTitle(TextOrEmpty(4212));
    fraPASCalibration->setTitle(TextOrEmpty(4213));
    chkEnable->setText(TextOrEmpty(4214));
    fraSetup0->setTitle(TextOrEmpty(4215));
    cmdCreate->setText(TextOrEmpty(4206));
    cmdVerify->setText(TextOrEmpty(4216));
    rotation.SetCaptions(TextOrEmpty(4217));
}

void frmPrefPASCalibration::InitialisePASTab()
{
    // Covers the SetValue below, so that chkEnable_Click sends nothing of its own; the engine gets
    // its value once, from the explicit call.
    loading_ = true;
    // A correction that is on while the configuration does not make it the
    // default is switched off here: the engine follows the box.
    const bool available = SetupClient().IsScanCalibrationAvailable();
    chkEnable->SetValue(available ? CheckBox::Checked : CheckBox::Unchecked);
    SetupClient().UseScanCalibration(available);
    cmdCreate->setEnabled(true);
    loading_ = false;
    // Runs after the scan part and has its own start state, which loading_ does not touch.
    rotation.InitialiseRotationTab();
}

void frmPrefPASCalibration::chkEnable_Click()
{
    if (loading_)
        return;
    // Any value other than Checked switches the correction off.
    SetupClient().UseScanCalibration(chkEnable->Value() == CheckBox::Checked);
}

void frmPrefPASCalibration::cmdCreate_Click()
{
    cmdVerify->setEnabled(false);
    SetupClient().CalibrateScan();
    HandOverToConsole();
}

void frmPrefPASCalibration::cmdVerify_Click()
{
    SetupClient().ValidateScanCalibration();
    HandOverToConsole();
}

// The shared ending of Create and Verify, called after their engine call: the console is shown
// first, then the page and its window go.
void frmPrefPASCalibration::HandOverToConsole()
{
    randRRunActive = true;
    General::ShowConsoleWindow();
    // Host() is still used after this call, so Unload must not destroy the page at once.
    Unload();
    // A host window that is not a Form gives null here and stays open.
    if (auto* window = dynamic_cast<Form*>(&Host().Window()))
        window->Unload();
}

} // namespace gui
