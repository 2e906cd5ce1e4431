/*
 * Declares one object that can stand behind many seams at once. A test creates it, calls Install
 * for each link it needs, runs the code and then reads the recorded calls. Actions are recorded,
 * while questions are answered from public fields or constants and leave no record. The
 * installations are kept as handles in the object, so it must live as long as the code under test
 * may use its links.
 */
#pragma once
// Recording stand-ins for the windows of later features that the shared
// procedures reach through seams: one object implements every link, writes
// each call in order ("SetViewMode(0,1)", "UpdateForFiducial(2)") into
// `calls`, and installs the links a test names.

#include "gui/runtime/controls/tree/TreeModel.h"
#include "gui/runtime/links/Seam.h"
#include "gui/startup/links/LaterWindows.h"

#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

namespace guitest
{

// Where several links declare the same method, one override here serves them all, so the record
// does not show which link a call such as Close came through. A new method on a link needs an
// override here before the fake can be created again.
class LaterWindowsFake final : public gui::EngineerDisplayLink,
                               public gui::OperatorErrorsLink,
                               public gui::ActionOnFailureLink,
                               public gui::DeviceEditorLink,
                               public gui::DeviceEditorOpenLink,
                               public gui::TrainingAssistantLink,
                               public gui::TrainingAssistantOpenLink,
                               public gui::FiducialEditorLink,
                               public gui::FidFailEngineerLink,
                               public gui::ComponentSearchLink,
                               public gui::LightingControllerPageLink,
                               public gui::AwaCalibrationLink,
                               public gui::PreferencesWindowLink,
                               public gui::BackupTimerLink,
                               public gui::AwaPageLink
{
public:
    LaterWindowsFake();
    ~LaterWindowsFake() override;

    // Installs the link until the fake goes.
    template <class Link> void Install()
    {
        // Link has to be one of the base classes above, since the fake hands itself over as that
        // link. The returned handle is kept because dropping it ends the installation.
        installed_.push_back(gui::SeamOf<Link>().Install(*this));
    }
    // Ends the installations early but keeps the recorded calls and the field values; Install can
    // be used again afterwards.
    void UninstallAll() { installed_.clear(); }

    // EngineerDisplayLink
    QWidget& picMainDisplay() override { return display; }
    void SetViewMode(int mode, bool quiet) override;
    void DisplaySelectedComponentInfo() override { Record("DisplaySelectedComponentInfo"); }
    void DisplayCurrentData(bool flag, const QString& location) override;
    void Find_Next_String() override { Record("Find_Next_String"); }
    void ProcessKeyboardAccessToMenus() override { Record("ProcessKeyboardAccessToMenus"); }
    void cmdFindText_Click() override { Record("cmdFindText_Click"); }
    void Inspect() override { Record("Inspect"); }
    // Derived from selectedNode, so this answer and SelectedInspectionNode cannot disagree.
    bool TreeNodeSelected() const override { return selectedNode != nullptr; }
    gui::TreeNode* SelectedInspectionNode() override { return selectedNode; }

    // OperatorErrorsLink
    void OperatorNextError(int& errorView) override;
    void OperatorPreviousError(int& errorView) override;
    void ReInspect() override { Record("ReInspect"); }
    void FalseFailComponent() override { Record("FalseFailComponent"); }
    bool ComponentFalseFailed() const override { return componentFalseFailed; }
    // Stored without a record, so a test checks the field and not the call list.
    void SetComponentFalseFailed(bool counted) override { componentFalseFailed = counted; }

    // ActionOnFailureLink
    void NextError() override { Record("NextError"); }
    void PreviousError() override { Record("PreviousError"); }

    // DeviceEditorLink, DeviceEditorOpenLink
    void RefreshProperties() override { Record("RefreshProperties"); }
    void SetInspectAllStatus(int status) override;
    void SaveOption() override { Record("SaveOption"); }
    void SetDeviceTypeChangedFlag(bool changed) override;
    void InitialiseForm() override { Record("InitialiseForm"); }
    void SetEditingGlobalType(bool editing) override;
    // This answer and the next are fixed at false, and asking leaves no trace in the calls.
    bool ShouldReshowLater() const override { return false; }
    bool InspectAllShowLater() const override { return false; }
    void Reshow() override { Record("Reshow"); }
    void ShowDeviceEditor(gui::Form* owner) override;

    // TrainingAssistantLink, TrainingAssistantOpenLink
    void JogToCurrentLocation(const QString& location) override;
    void UpdateTrainingAssistant(int itemType, const QString& selectedItem, const QString& target,
                                 bool jogToComponent) override;
    void UpdateReTrain(const QString& location, int itemType, bool jogToComponent) override;
    void Refresh() override { Record("Refresh"); }
    void ShowTrainingAssistant(gui::Form* owner) override;

    // FiducialEditorLink
    void UpdateForFiducial(int fiducial) override;

    // The later windows that are only opened or closed; their calls are
    // written "<Window>.ShowModeless", "<Window>.Close".
    bool IsLoaded() const override { return true; }
    void ShowModeless(gui::Form* owner) override;
    // Changes no state: IsLoaded still answers true after a Close.
    void Close() override;

    // PreferencesWindowLink, BackupTimerLink
    void Hide() override { Record("Preferences.Hide"); }
    void StartBackupTimer() override { Record("StartBackupTimer"); }

    // AwaPageLink
    void GetMinMaxWidthsFromRegistry() override { Record("GetMinMaxWidthsFromRegistry"); }
    // Answered from the fields below. GetMinMaxWidthsFromRegistry only records its call, so the
    // limits stay at 50 and 500 until a test assigns others.
    int MinimumWidth() const override { return minimumWidth; }
    int MaximumWidth() const override { return maximumWidth; }
    void SetTimerEnabled(Timer timer, bool enabled) override;
    void EnableAllAWAControls(bool enable) override;

    // Grows until the test clears it; nothing in this class empties it.
    QStringList calls;
    // A real widget held by value, so the application object must exist before a fake is
    // constructed.
    QWidget display;
    // Not owned: the test keeps the node alive for as long as it is set here. Null means nothing
    // is selected.
    gui::TreeNode* selectedNode = nullptr;
    bool componentFalseFailed = false;
    int minimumWidth = 50;
    int maximumWidth = 500;
    // After ShowDeviceEditor or ShowTrainingAssistant: the window's own link
    // installed, as the window does at load.
    bool installWhenShown = true;

private:
    void Record(const QString& call) { calls.append(call); }
    // One handle for each Install, repeats included: showing the device editor twice with
    // installWhenShown set adds two handles. Declared last, so it is destroyed before the other
    // members.
    std::vector<gui::SeamInstallation> installed_;
};

} // namespace guitest
