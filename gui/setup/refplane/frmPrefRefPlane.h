#pragma once
// The reference-plane page of the preference window: the trained bare-board
// vendors of the loaded board program with their creation dates, adding one
// (frmRefPlaneNewVendor), retraining and deleting one, and the board
// program's reference-plane settings (enabled, reference from pad, a forced
// vendor), stored at every change of a box and when the page unloads. The
// vendor list is read from the engine every time it is shown. These windows
// write no trace lines.

#include "gui/dialogs/pages/PreferencePage.h"
#include "gui/runtime/controls/listview/ListViewControl.h"
#include "gui/runtime/controls/values/ValueControls.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace gui
{

class frmPrefRefPlane final : public PreferencePage
{
public:
    explicit frmPrefRefPlane(PreferencePageHost& host);

    QGroupBox* VendorsFrame;
    ListViewControl* TrainedVendorList;
    QPushButton* AddVendorButton;
    QPushButton* UpdateVendorButton;
    QPushButton* DeleteVendorButton;
    CheckBox* RefPlaneEnabledCheckBox;
    QLabel* EnableRefPlaneLabel;
    CheckBox* RefFromPadCheckBox;
    QLabel* RefFromPadLabel;
    CheckBox* ForceSpecificReferencePlane;
    QLabel* lblForceSpecificReferencePlane;
    ComboBox* comBoxForcedReferencePlane;

    void AddVendorButton_Click();
    void UpdateVendorButton_Click();
    void DeleteVendorButton_Click();
    void RefPlaneEnabledCheckBox_Click();
    void RefFromPadCheckBox_Click();
    void ForceSpecificReferencePlane_Click();
    void lblForceSpecificReferencePlane_Click();

protected:
    void Page_Load() override;
    void Page_Unload() override;

private:
    void FillVendorList();
    // The enabling rules for the current state of RefPlaneEnabledCheckBox.
    void ApplyEnablingRules();
    // Update, Delete, the forced box (cleared), its label and the combo box
    // off: the page has no vendor.
    void DisableVendorControls();
    void StoreStatus();
    // The selected row's name; empty when none is selected.
    QString SelectedVendor() const;

    // While the load applies the engine's settings: the boxes' handlers
    // store nothing (the engine holds those values, and a store in the
    // middle of the load would send the ones not applied yet).
    bool loading_ = false;
};

} // namespace gui
