#pragma once
// The rotation block of the calibration pages: the first and last report
// numbers of the inspections at 0, 90 and 180 degrees, Calibrate (the
// engine builds its rotation tables from them) and Validate (it checks the
// tables against them), each after the page's own range rule, and the
// toggle of the engine's rotation-calibration setting. The range last sent
// lives as long as the page, so a Validate sends it only when it changed.
// Its texts are fixed English ones; its handlers write no trace lines.

#include "gui/runtime/controls/values/NumericBox.h"
#include "gui/setup/rotation/RotationRanges.h"

#include <QGroupBox>
#include <QLabel>
#include <QPoint>
#include <QPushButton>

#include <functional>
#include <memory>

namespace gui
{

class Form;
class MessageBox;

// The calibration pages sit right of the preference window's title panel's
// left edge and directly below it.
inline constexpr QPoint kCalibrationPageOffsetTwips{75, 0};

class RotationBlock
{
public:
    // What each button accepts, beyond the numbers' own limits.
    struct Rules
    {
        std::function<bool(const RotationReports&)> calibrate;
        std::function<bool(const RotationReports&)> validate;
    };

    // The block's frame fraPas at (left, top) of parent, in twips; its
    // inner frame has the design name setupFrameName.
    RotationBlock(Form& page, QWidget* parent, int left, int top, const char* setupFrameName,
                  Rules rules);

    QGroupBox* fraPas;
    QGroupBox* fraSetup;
    QLabel* lblZeroDegrees;
    QLabel* lblNinety;
    QLabel* lblOneEighty;
    QLabel* lblStartRep;
    QLabel* lblRepEnd;
    NumericBox* ucZeroStart;
    NumericBox* ucZeroEnd;
    NumericBox* ucNinetyStart;
    NumericBox* ucNinetyEnd;
    NumericBox* ucOneEightyStart;
    NumericBox* ucOneEightyEnd;
    QPushButton* cmdCalibrate;
    QPushButton* cmdValidate;
    QPushButton* cmdCalibrating;

    // The row titles end in degreeUnit ("0 degrees", "0 deg").
    void SetCaptions(const QString& degreeUnit);
    // The state of the engine's setting, the boxes' limits and start values
    // and the range last sent at 0-2 for every orientation.
    void InitialiseRotationTab();
    // At the page's unload.
    void Release();

    void cmdCalibrate_Click();
    void cmdValidate_Click();
    void cmdCalibrating_Click();

    static constexpr int kHeightTwips = 2385;

private:
    bool IsRotationCalibrationOn() const;
    // Calibrate enabled with flag, Validate with its opposite.
    void EnableRotationButtons(bool flag);
    // The toggle's caption and the buttons for the setting on or off.
    void ShowSetting(bool on);
    void InitialiseRepFileBox(NumericBox& box, bool isEnd);
    void ResetSavedRepRange();
    RotationReports ShownRange() const;
    void SaveRepRange();
    void SaveRepRangeIfChanged();
    void Warn(const QString& prompt);

    Form& page_;
    Rules rules_;
    RotationReports saved_;
    std::shared_ptr<MessageBox> messageBox_;
};

} // namespace gui
