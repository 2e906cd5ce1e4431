/*
 * Lets the user enter report ranges for three orientations, checks them by rules the page supplies
 * and has the engine build or check its rotation tables. InitialiseRotationTab has to run before
 * the buttons are used, because it creates the message box that Warn needs and sets the limits of
 * the number boxes. From then on the handlers read the boxes through ShownRange, and saved_
 * remembers what was last sent. ShowSetting keeps the toggle's caption and the two other buttons
 * in step.
 */
#include "gui/setup/rotation/RotationBlock.h"

#include "gui/dialogs/messagebox/MessageBox.h"
#include "gui/operator/general/DialogParts.h"
#include "gui/runtime/forms/Form.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/services/MessageBoxFlags.h"
#include "gui/runtime/text/GuiText.h"

#include <cmath>

namespace gui
{

namespace
{

// The block's texts in the string table.
constexpr int kRotationCalibrationText = 4202;
constexpr int kSetParametersText = 4203;
constexpr int kStartRepText = 4204;
constexpr int kEndRepText = 4205;
constexpr int kCalibrateText = 4206;
constexpr int kValidateText = 4207;
constexpr int kEnableCalibration = 4208;
constexpr int kDisableCalibration = 4209;
constexpr int kInvalidRange = 4210;
constexpr int kCalibrationFailed = 4211;

constexpr int kWidthTwips = 5685;
constexpr int kSetupHeightTwips = 1530;
constexpr int kStartColumn = 1560;
constexpr int kEndColumn = 3480;
constexpr int kBoxWidth = 1500;
constexpr int kBoxHeight = 285;
constexpr int kRowHeight = 300;
constexpr int kFirstRow = 540;
// The inner frame ends at 240 + 1530 = 1770, which leaves 120 twips above the buttons; they end at
// 1890 + 375 = 2265, inside the block's 2385.
constexpr int kButtonsTop = 1890;

int Row(int row)
{
    // Row 0 stands at 540, row 1 at 840 and row 2 at 1140.
    return kFirstRow + row * kRowHeight;
}

QLabel* RowLabel(QWidget* parent, const char* name, int top, int left = 120, int width = 1320)
{
    return PlaceNamed(new QLabel(parent), name, left, top, width, 255);
}

NumericBox* ReportBox(QWidget* parent, const char* name, int left, int row)
{
    return PlaceNamed(new NumericBox(name, parent), name, left, Row(row), kBoxWidth, kBoxHeight);
}

int Whole(const NumericBox& box)
{
    // lround takes halves away from zero, so 2.5 becomes 3; a plain cast would cut it to 2.
    return static_cast<int>(std::lround(box.Value()));
}

} // namespace

// fraPas and fraSetup have to stay declared before the widgets placed in them, since members are
// initialised in header order and each frame is passed on as a parent.
RotationBlock::RotationBlock(Form& page, QWidget* parent, int left, int top,
                             const char* setupFrameName, Rules rules)
    : fraPas(PlaceNamed(new QGroupBox(parent), "fraPas", left, top, kWidthTwips, kHeightTwips)),
      fraSetup(PlaceNamed(new QGroupBox(fraPas), setupFrameName, 120, 240, kWidthTwips - 240,
                          kSetupHeightTwips)),
      lblZeroDegrees(RowLabel(fraSetup, "lblZeroDegrees", Row(0) + 30)),
      lblNinety(RowLabel(fraSetup, "lblNinety", Row(1) + 30)),
      lblOneEighty(RowLabel(fraSetup, "lblOneEighty", Row(2) + 30)),
      lblStartRep(RowLabel(fraSetup, "lblStartRep", 240, kStartColumn, kBoxWidth)),
      lblRepEnd(RowLabel(fraSetup, "lblRepEnd", 240, kEndColumn, kBoxWidth)),
      ucZeroStart(ReportBox(fraSetup, "ucZeroStart", kStartColumn, 0)),
      ucZeroEnd(ReportBox(fraSetup, "ucZeroEnd", kEndColumn, 0)),
      ucNinetyStart(ReportBox(fraSetup, "ucNinetyStart", kStartColumn, 1)),
      ucNinetyEnd(ReportBox(fraSetup, "ucNinetyEnd", kEndColumn, 1)),
      ucOneEightyStart(ReportBox(fraSetup, "ucOneEightyStart", kStartColumn, 2)),
      ucOneEightyEnd(ReportBox(fraSetup, "ucOneEightyEnd", kEndColumn, 2)),
      cmdCalibrate(DialogButton(fraPas, "cmdCalibrate", 120, kButtonsTop, 1455, 375)),
      cmdValidate(DialogButton(fraPas, "cmdValidate", 1695, kButtonsTop, 1455, 375)),
      cmdCalibrating(DialogButton(fraPas, "cmdCalibrating", 3390, kButtonsTop, 2175, 375)),
      page_(page), rules_(std::move(rules))
{
    const auto click =
        [this](QPushButton* button, const char* procedure, void (RotationBlock::*handler)())
    {
        // The page is the context object, so Qt drops the connection when the page is destroyed.
        // The lambda holds this, so the block must not be copied or moved to another address; the
        // pages keep it as a direct member.
        QObject::connect(button, &QPushButton::clicked, &page_,
                         [this, procedure, handler]
                         { page_.Guarded(procedure, [this, handler] { (this->*handler)(); }); });
    };
    click(cmdCalibrate, "cmdCalibrate_Click", &RotationBlock::cmdCalibrate_Click);
    click(cmdValidate, "cmdValidate_Click", &RotationBlock::cmdValidate_Click);
    click(cmdCalibrating, "cmdCalibrating_Click", &RotationBlock::cmdCalibrating_Click);
}

void RotationBlock::SetCaptions(const QString& degreeUnit)
{
    fraPas->setTitle(TextOrEmpty(kRotationCalibrationText));
    fraSetup->setTitle(TextOrEmpty(kSetParametersText));
    lblZeroDegrees->setText(QStringLiteral("0 ") + degreeUnit);
    lblNinety->setText(QStringLiteral("90 ") + degreeUnit);
    lblOneEighty->setText(QStringLiteral("180 ") + degreeUnit);
    lblStartRep->setText(TextOrEmpty(kStartRepText));
    lblRepEnd->setText(TextOrEmpty(kEndRepText));
    cmdCalibrate->setText(TextOrEmpty(kCalibrateText));
    cmdValidate->setText(TextOrEmpty(kValidateText));
}

void RotationBlock::InitialiseRotationTab()
{
    messageBox_ = MessageBox::Create();
    // Only the display is set from the engine's state here; nothing is sent back.
    ShowSetting(IsRotationCalibrationOn());
    for (NumericBox* start : {ucZeroStart, ucNinetyStart, ucOneEightyStart})
        InitialiseRepFileBox(*start, false);
    for (NumericBox* end : {ucZeroEnd, ucNinetyEnd, ucOneEightyEnd})
        InitialiseRepFileBox(*end, true);
    // The 90-degree inspections may start at report 0.
    ucNinetyStart->SetMinimum(0);
    // Has to follow the loops above, which set every minimum to 1.
    ucNinetyEnd->SetMinimum(0);
    ResetSavedRepRange();
}

void RotationBlock::Release()
{
    // Warn uses messageBox_ without a test, so no handler may warn after this until
    // InitialiseRotationTab has run again.
    messageBox_.reset();
}

void RotationBlock::cmdCalibrate_Click()
{
    // The check comes before SaveRepRange, so a refused range reaches neither saved_ nor the
    // engine.
    if (!rules_.calibrate(ShownRange()))
        return Warn(TextOrEmpty(kInvalidRange));
    // Sent on every Calibrate, changed or not, and before the build that works from these numbers.
    SaveRepRange();
    // A build that failed leaves the page as it was; its reason is on the
    // console.
    if (!SetupClient().CalibrateRotation())
        return;
    // A successful build also turns the setting on, which disables Calibrate and enables Validate.
    ShowSetting(true);
    SetupClient().UseRotationCalibration(true);
}

void RotationBlock::cmdValidate_Click()
{
    if (!rules_.validate(ShownRange()))
        return Warn(TextOrEmpty(kInvalidRange));
    // Comes before the check, so that the engine compares its tables with the numbers now shown.
    SaveRepRangeIfChanged();
    if (!SetupClient().ValidateRotationCalibration())
        Warn(TextOrEmpty(kCalibrationFailed));
}

void RotationBlock::cmdCalibrating_Click()
{
    // The caption serves as the state: the "disable" text means the setting is on, and a click
    // then turns it off. The two texts therefore have to differ, and the caption should change
    // only through ShowSetting.
    const bool on = cmdCalibrating->text() != TextOrEmpty(kDisableCalibration);
    ShowSetting(on);
    SetupClient().UseRotationCalibration(on);
}

bool RotationBlock::IsRotationCalibrationOn() const
{
    return SetupClient().IsRotationCalibrationAvailable();
}

void RotationBlock::EnableRotationButtons(bool flag)
{
    cmdCalibrate->setEnabled(flag);
    cmdValidate->setEnabled(!flag);
}

// Display only: the handlers tell the engine themselves. With on true the toggle offers to
// disable, Calibrate is off and Validate is on.
void RotationBlock::ShowSetting(bool on)
{
    cmdCalibrating->setText(TextOrEmpty(on ? kDisableCalibration : kEnableCalibration));
    EnableRotationButtons(!on);
}

void RotationBlock::InitialiseRepFileBox(NumericBox& box, bool isEnd)
{
    box.SetMinimumEnabled(true);
    box.SetMaximumEnabled(true);
    box.SetMinimum(kFirstReportNumber);
    box.SetMaximum(kLastReportNumber);
    // The end boxes start at 1 + 2 = 3, within the limits just set; a start box gets no value
    // here.
    if (isEnd)
        box.SetValue(kFirstReportNumber + 2);
}

void RotationBlock::ResetSavedRepRange()
{
    // A 0-degree start of 0 lies below that box's minimum of 1, so these values stand for "nothing
    // sent yet" and the first Validate sends its range.
    saved_ = RotationReports{0, 2, 0, 2, 0, 2};
}

RotationReports RotationBlock::ShownRange() const
{
    // The order is that of the fields in RotationReports: start, then end, for 0, 90 and 180
    // degrees.
    return {Whole(*ucZeroStart), Whole(*ucZeroEnd),        Whole(*ucNinetyStart),
            Whole(*ucNinetyEnd), Whole(*ucOneEightyStart), Whole(*ucOneEightyEnd)};
}

void RotationBlock::SaveRepRange()
{
    // Kept together with the call below, so that SaveRepRangeIfChanged compares with the range
    // last sent.
    saved_ = ShownRange();
    SetupClient().SaveRotationCalibrationData(saved_);
}

void RotationBlock::SaveRepRangeIfChanged()
{
    const RotationReports shown = ShownRange();
    // One changed number is enough to send all six: after 1-3 was saved for 0 degrees, 1-5 goes
    // out, while an unchanged 1-3 does not. The order test holds whatever validate rule the page
    // supplied.
    if (shown != saved_ && RangesOrdered(shown))
        SaveRepRange();
}

void RotationBlock::Warn(const QString& prompt)
{
    QString key;
    messageBox_->MsgBoxEx(prompt, box::kOkOnly | box::kExclamation, QString(), QString(), 0, key, 0,
                          nullptr, QString());
}

} // namespace gui
