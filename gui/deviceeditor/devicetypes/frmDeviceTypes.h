#pragma once
// The device types window, opened modeless over the device editor by the
// Add button of its alternates: the algorithm folders, the device types of
// the folder clicked, the presence value of the type clicked (tried on the
// current location), the selected type added as an alternative of the
// edited type, and New and Delete from the list's pop-up menu. It keeps a
// loaded training assistant current after a change.

#include "gui/deviceeditor/links/DeviceTypeListsLink.h"
#include "gui/runtime/forms/Form.h"

class QPushButton;

namespace gui
{

class ListViewControl;
class Panel3D;
class StatusBarControl;
class ToolBarControl;
class TreeControl;
class Tool;

class frmDeviceTypes final : public Form, public DeviceTypeListsWindow
{
public:
    frmDeviceTypes();

    TreeControl* ConfigTree;
    Panel3D* pnlFoldersTitle;
    ListViewControl* ListViewDeviceTypes;
    Panel3D* pnlTitle_2;
    QPushButton* cmdSelect;
    StatusBarControl* mainStatusBar;
    ToolBarControl* TrainingAssisToolBars;

    // DeviceTypeListsWindow.
    TreeControl& FolderTree() override { return *ConfigTree; }
    ListViewControl& DeviceTypeList() override { return *ListViewDeviceTypes; }
    void GetAlgorithmAssociatedWithDeviceType() override;

    void RefreshDeviceDisplay();

    void cmdSelect_Click();
    void ListViewDeviceTypes_ItemClick(const QString& deviceType);
    void ListViewDeviceTypes_MouseUp(int button);
    void TrainingAssisToolBars_ToolClick(const QString& toolId);

protected:
    void Form_Load() override;
    void Form_Unload() override;

private:
    void PerformDeletion();
    static void RefreshfrmNewTrainingAssistant();
    // A failure of a procedure shown with its name in a box.
    static void ShowProcedureError(const char* procedure, const QString& description);
};

} // namespace gui
