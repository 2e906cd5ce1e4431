#pragma once
// The profile parameters dialog: the per-board inspection settings that the
// engine keeps in the loaded board program's profile file (3-D profile and
// Z compensation, scan speed and resolution, reference plane, camera
// line-algorithm thresholds, image rectification, automatic assignment of
// deposits and a few recording flags). It reads the file's tag pairs from
// the engine at load, sends its 24 values back on OK and, when the
// auto-assignment option changed, has the engine reload the board. Cancel
// sends nothing. Modeless over the engineering window, one instance.

#include "gui/runtime/controls/values/NumericBox.h"
#include "gui/runtime/controls/values/ValueControls.h"
#include "gui/runtime/forms/Form.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStringList>

namespace gui
{

class frmPrefProXML final : public Form
{
public:
    frmPrefProXML();

    QGroupBox* enablezCompFrame;
    CheckBox* zAxisEnable;
    QLabel* EnableZAxisLabel;
    QGroupBox* ZAxisFrame;
    NumericBox* NumProfilePoints;
    QLabel* NumProfilePointsLabel;
    NumericBox* YAnchorOffset;
    QLabel* YOffsetLabel;
    NumericBox* XAnchorOffset;
    QLabel* XOffsetLabel;
    CheckBox* bUsePlanDirectionCheck;
    QLabel* LblbUsePlanDirection;
    CheckBox* SaveProfilesCheck;
    QLabel* SaveProfilePointsLabel;
    CheckBox* SaveProfileImagesCheck;
    QLabel* SaveProfileImagesLabel;
    QGroupBox* MiscConfigLabel;
    CheckBox* VariableScanYCheckBox;
    QLabel* VariableScanYLabel;
    CheckBox* SaveAcqPlanCheckBox;
    QLabel* SaveAcqPlanLabel;
    QGroupBox* SpeedResFrame;
    NumericBox* SpeedNumBox;
    QLabel* SpeedLabel;
    NumericBox* ResNumBox;
    QLabel* ResolutionLabel;
    ComboBox* cbSpeedOptions;
    QLabel* lbSpeedOptions;
    QGroupBox* CamAlgFrame;
    NumericBox* CamThresNumBox;
    QLabel* ThresholdLabel;
    NumericBox* CamUppThreshNumBox;
    QLabel* CamUppThreshLabel;
    NumericBox* CamIntTimeNumBox;
    QLabel* CamIntTimeLabel;
    NumericBox* CamOutlierThreshNumBox;
    QLabel* CamOutlierThreshLabel;
    QGroupBox* ReferencePlaneFrame;
    CheckBox* RefPlaneEnabledCheck;
    QLabel* RefPlaneEnabledLabel;
    CheckBox* RefFromPadCheck;
    QLabel* RefFromPADLabel;
    NumericBox* RefThresHoldNumBox;
    QLabel* RefThresholdLabel;
    QGroupBox* frameImageRect;
    CheckBox* chkUseGlobal;
    QLabel* lbUseGlobal;
    ComboBox* cbRectMode;
    QLabel* lbLocal;
    QGroupBox* Frame1;
    OptionButton* optAutoAssignPartNumAlg;
    OptionButton* optAutoAssignPackagePartNumAlg;
    QPushButton* cmdOK;
    QPushButton* cmCancel;
    QPushButton* CmdDefaults;

    void chkUseGlobal_Click();
    void zAxisEnable_Click() { UpdateZAxisControls(); }
    void CmdDefaults_Click();
    void cmdOK_Click();
    void cmCancel_Click();

    // The 24 tags and values as OK sends them, at positions 1 to 24 of 31.
    struct SentValues
    {
        QStringList tags;
        QStringList values;
    };
    SentValues ValuesToSend() const;

protected:
    void Form_Load() override;

private:
    void InitialiseControls();
    void LoadProXMLValues();
    void UpdateZAxisControls();
    void ReadAutoBridgeActive();
    void SaveProXMLValues();
    void ApplyAutoAssignOption();

    bool m_bAutoAssignBefore = false;
    bool m_bAutoBridgeActive = false;
};

} // namespace gui
