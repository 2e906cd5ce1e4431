#pragma once
// The inspection page of the preference window: the engine's run-time
// inspection options. The logs, the saved-image limit, the error-list order
// and its update during an inspection take effect at once; the error limit,
// scan saving, fiducials once only, the view reducers and the views per
// inspection are written when the page is left. The older view-based
// settings are hidden but still read and written back. The handlers of the
// logs, the limits and scan saving do nothing while the page fills its
// controls (inspectionPageReady).

#include "gui/dialogs/pages/PreferencePage.h"
#include "gui/preferences/client/PreferencesClient.h"
#include "gui/runtime/controls/values/NumericBox.h"
#include "gui/runtime/controls/values/ValueControls.h"

#include <QGroupBox>
#include <QLabel>

namespace gui
{

// True from the end of the page's filling until it is left; the preference
// window clears it when it loads.
extern bool inspectionPageReady;

class frmPrefInspection final : public PreferencePage
{
public:
    // The graphics display list, in this order.
    enum GraphicsEntry
    {
        kGraphicsOff = 0,
        kGraphicsHold = 1,
        kGraphicsOn = 2,
    };
    // The limit a ticked "Max Errors Enabled" gets in place of 0.
    static constexpr int kDefaultMaxErrors = 100;

    explicit frmPrefInspection(PreferencePageHost& host);

    QGroupBox* frmErrorLog;
    CheckBox* chkLogData;
    CheckBox* chkDiagnosticsLog;
    CheckBox* chkGeneralLog;
    QGroupBox* FidInspFrame;
    CheckBox* chkInspFidsOnceOnly;
    CheckBox* chkInspFids;
    QGroupBox* ErrorListLabel;
    OptionButton* radButtonRefDes;
    OptionButton* radButtonCompType;
    CheckBox* UpdateErrorListDuringInspection;
    QLabel* Label1;
    QGroupBox* ErrorsImagesLabel;
    QLabel* lblMaxSavedImages;
    NumericBox* ucMaxSaveImages;
    CheckBox* chkMaxErrors;
    QLabel* lblTitMaxErrors;
    NumericBox* ucMaxErrors;
    CheckBox* chkSaveImage;
    ComboBox* comboScanType;
    QLabel* lblNoInspections;
    NumericBox* ucMaxNoInspections;
    QGroupBox* frmViewReducer;
    QLabel* lblX;
    QLabel* lblY;
    NumericBox* ucReducerX;
    NumericBox* ucReducerY;
    QGroupBox* frmViewBorder;
    QLabel* lblXB;
    QLabel* lblYB;
    NumericBox* ucBorderX;
    NumericBox* ucBorderY;
    QLabel* NumViewsPerInspection;
    NumericBox* ucViewsPerInspection;
    QLabel* lblGraphicsDisplay;
    ComboBox* cmbGraphicsDisplay;
    CheckBox* chkRevLogic;

    void InitialiseInspectionTab();
    void InitialiseFiducialInspection();
    void CheckGraphicsMode();
    void InitialiseReverseLogicModeStatus();
    void GetViewReducerValues();
    void EndInspectionTab();
    void SetViewReducerValues();

    void chkLogData_Click();
    void chkDiagnosticsLog_Click();
    void chkGeneralLog_Click();
    void chkMaxErrors_Click();
    void chkSaveImage_Click();
    void chkInspFidsOnceOnly_Click();
    void radButtonRefDes_Click();
    void radButtonCompType_Click();
    void UpdateErrorListDuringInspection_Click();
    void ucMaxSaveImages_Change();
    void cmbGraphicsDisplay_Click();

protected:
    void Page_Load() override;
    void Page_Unload() override;

private:
    void SetCaptions();
    // The limit the boxes stand for: the box's value (0 made 100) while
    // ticked, 0 (no limit) while not.
    int MaxErrorsLimit() const;

    // 1 while the error limit is on. Taken from the engine's limit at every
    // load, so a first visit shows the limit the engine holds.
    int maxErrorsEnabled = 0;
    // The limit as the page showed it after loading: leaving writes the
    // limit only when the user changed it.
    int loadedMaxErrorsLimit = 0;
    int loadedMaxSavedImages = 0;
    int loadedViewsPerInspection = 0;
    bool savedScanSave = false;
    int savedScanType = 0;
    int savedScanCount = 0;
    PreferencesClient::ViewReducers loadedViewReducers;
};

} // namespace gui
