#pragma once
// The camera page: the lens aperture adjusted on a pseudo-live image, the
// aperture mean shown over it, the calibration grid measured, the system
// scaled automatically or by hand (after a dated backup of the scales
// file), and the focusing window. The page keeps the ids of the requests it
// starts and stops exactly those; leaving it ends what it started.

#include "gui/dialogs/pages/PreferencePage.h"
#include "gui/runtime/controls/Panel3D.h"

#include <QGroupBox>
#include <QPushButton>

#include <vector>

namespace gui
{

class frmPrefCamera final : public PreferencePage
{
public:
    explicit frmPrefCamera(PreferencePageHost& host);

    Panel3D* pnlCamera;
    QGroupBox* FrmAperature;
    QPushButton* cmdAperature;
    QPushButton* cmdEndAperature;
    QPushButton* cmdGetMean;
    QPushButton* cmdHideMean;
    QPushButton* cmdCalibrationGrid;
    QGroupBox* FrmScaling;
    QPushButton* cmdManScale;
    QPushButton* cmdAutoScale;
    QGroupBox* FraFocus;
    QPushButton* cmdFocus;

    void cmdAperature_Click();
    void cmdEndAperature_Click();
    void cmdGetMean_Click();
    void cmdHideMean_Click();
    void cmdCalibrationGrid_Click();
    void cmdAutoScale_Click();
    void cmdManScale_Click();
    void cmdFocus_Click();
    void EndGettingAperatureMean();

    // The pseudo-live request of an aperture adjustment; -1 when none runs.
    int LiveRequestId() const { return liveRequestId_; }
    bool AdjustingAperture() const { return adjusting_; }

protected:
    void Page_Load() override;
    void Page_Unload() override;

private:
    // The controls an aperture adjustment disables.
    std::vector<QWidget*> OtherControls() const;
    void DisableOtherControlsForAperature();
    void EnableOtherControlsForAperature();
    void EndAperture();

    bool adjusting_ = false;
    int liveRequestId_ = -1;
    int meanRequestId_ = -1;
};

} // namespace gui
