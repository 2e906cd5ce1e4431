#pragma once
// The scan-position calibration page of the preference window: the use of
// the engine's position-across-scan correction, its creation and
// verification (long engine runs that report on the console window, so the
// page hands over to the console and closes with the preference window),
// and the rotation block, whose Calibrate here also wants the ranges' starts
// apart while its Validate wants the ranges ordered only. The page sits
// directly below the title panel and writes no trace lines.

#include "gui/dialogs/pages/PreferencePage.h"
#include "gui/runtime/controls/values/ValueControls.h"
#include "gui/setup/rotation/RotationBlock.h"

#include <QGroupBox>
#include <QPushButton>

namespace gui
{

class frmPrefPASCalibration final : public PreferencePage
{
public:
    explicit frmPrefPASCalibration(PreferencePageHost& host);

    QWidget* pnlPascalibration;
    QGroupBox* MeasureCalFrame;
    QGroupBox* fraPASCalibration;
    CheckBox* chkEnable;
    QGroupBox* fraSetup0;
    QPushButton* cmdCreate;
    QPushButton* cmdVerify;
    RotationBlock rotation;

    void chkEnable_Click();
    void cmdCreate_Click();
    void cmdVerify_Click();

protected:
    void Page_Load() override;
    void Page_Unload() override;

private:
    void SetCaptions();
    void InitialisePASTab();
    // The run goes on in the engine: its events no longer update the
    // windows, the console shows its progress, the page and the preference
    // window close.
    void HandOverToConsole();

    // While the load ticks the box to the engine's value.
    bool loading_ = false;
};

} // namespace gui
