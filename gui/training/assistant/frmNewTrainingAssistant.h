#pragma once
// The training assistant: a narrow tool window beside the engineering
// window in which the engineer gives the locations of the loaded board
// program their device types. In training it lists the untrained reference
// designators, part numbers or shapes; in retraining the one item through
// which a location got its type. The folder tree offers the engine's
// algorithm folders, the device-type list the types of the folder chosen;
// a type is tried on the current location, chosen by Auto Choose, assigned
// by designator, part number or shape, and assignments are broken.
//
// One instance for the whole run, shown modeless over the engineering
// window; while loaded it installs the start-up's TrainingAssistantLink, the
// display's BandingLink and the device-type windows' assistant link.

#include "gui/deviceeditor/links/DeviceTypeListsLink.h"
#include "gui/engineer/links/DisplayToolLinks.h"
#include "gui/runtime/forms/Form.h"
#include "gui/runtime/links/Seam.h"
#include "gui/startup/links/LaterWindows.h"

#include <QString>

#include <vector>

class QPushButton;

namespace gui
{

class ComboBox;
class ListItem;
class ListViewControl;
class Panel3D;
class StatusBarControl;
class ToolBarControl;
class TreeControl;

class frmNewTrainingAssistant final : public Form,
                                      public TrainingAssistantLink,
                                      public BandingLink,
                                      public TrainingAssistantTypesLink
{
public:
    frmNewTrainingAssistant();

    Panel3D* SSFrame1;
    ComboBox* cboUnTrained;
    QPushButton* cmdRemake;
    Panel3D* SSPanel1;
    Panel3D* pnlTitle_0;
    ListViewControl* theListViewComp;
    Panel3D* pnlfolderholder;
    Panel3D* pnlFoldersTitle;
    TreeControl* ConfigTree;
    Panel3D* pnlAlgoholder;
    Panel3D* pnlTitle_2;
    ListViewControl* ListViewDeviceTypes;
    StatusBarControl* StatusBar1;
    ToolBarControl* TrainingAssisToolBars;

    // 1 training, 0 retraining.
    int untrainedMode = 0;
    // The device type chosen in the device-type list (empty: none).
    QString sDevType;
    // The folder last highlighted or listed.
    QString folderKeyLetters;
    bool closeRequested = false;

    // TrainingAssistantLink.
    void JogToCurrentLocation(const QString& location) override;
    void UpdateTrainingAssistant(int itemType, const QString& selectedItem, const QString& target,
                                 bool jogToComponent) override;
    void UpdateReTrain(const QString& location, int itemType, bool jogToComponent) override;
    void Refresh() override;
    // BandingLink: the engine's types of the highlighted folder whose size
    // matches the box, the first of them tried.
    void HandleBanding(DrawBox& band) override;
    // TrainingAssistantTypesLink.
    TreeControl& FolderTree() override { return *ConfigTree; }
    ListViewControl& DeviceTypeList() override { return *ListViewDeviceTypes; }
    void GetAlgorithmAssociatedWithDeviceType() override;
    void SetDevType(const QString& deviceType) override { sDevType = deviceType; }
    void RefreshDeviceDisplay() override;

    // The events.
    void cboUnTrained_Click();
    void cmdRemake_Click();
    void theListViewComp_ItemClick();
    void ListViewDeviceTypes_ItemClick(const QString& deviceType);
    void ListViewDeviceTypes_MouseUp(int button);
    void TrainingAssisToolBars_ToolClick(const QString& toolId);

    // The device-type commands.
    void TestAllAssignements();
    void AssignBy(int designator);
    void BreakAsssign();
    void EditDeviceType();
    void PerformDeletion();

    void UpdatePercentageUnTrained();
    // Whether Auto Choose is trying the listed types.
    bool AutoChooseRunning() const { return autoChooseRunning_; }

protected:
    void Form_Load() override;
    bool Form_QueryUnload(UnloadMode mode) override;
    void Form_Unload() override;

private:
    void BuildToolbar();
    void WireEvents();
    void SetFormCaption();
    void ClearLists();
    void SelectComboEntry(int itemType);
    void GetAvailableItemTypes(int itemType);
    void HighLightSelectedItemType(QString& selectedItem);
    void GetPrimaryAlgorithms();
    void HighLightAlgorithmFolder(const QString& keyLetters);
    void HighlightMostLikelyPrimaryAlgorithm();
    void ClearAlgorithmSelection();
    void HighLightAlgorithm(const QString& deviceType);
    void SelectFolder(const QString& keyLetters);
    // One type tried on the current location, the percentage untrained and
    // its presence shown.
    void ShowPresenceOf(const QString& deviceType);
    void ShowPresence(int presence);
    // The lists, the combo and the remake button, off while Auto Choose
    // runs so that no second trial starts meanwhile.
    void SetControlsEnabled(bool enabled);

    bool autoChooseRunning_ = false;
    std::vector<SeamInstallation> seams_;
};

} // namespace gui
