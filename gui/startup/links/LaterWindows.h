#pragma once
// What the start-up reaches in the windows and procedures of the features
// built on top of it: one link interface each, asked through its seam
// (`SeamOf<Link>()`, gui/runtime/links/Seam.h), which the feature installs
// while it can answer. An empty seam is the feature
// switched off: the caller traces that it is not available and goes on as
// the seam's comment says.

#include "gui/runtime/links/Seam.h"

#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace gui
{

class ConsoleList;
class Form;
class TreeModel;
class TreeNode;

// The operator window, while it is loaded.
class OperatorWindowLink
{
public:
    virtual ~OperatorWindowLink() = default;
    virtual Form& Window() = 0;
    virtual int iTotalInspection() const = 0;
    // The captions of its panels SelectedReferencePlane and BarcodePanel.
    virtual void SetSelectedReferencePlane(const QString& caption) = 0;
    virtual void SetBarcodePanel(const QString& caption) = 0;
    // The window acts on a state the engine reported.
    virtual void ProcessStateChange(int state, int cause) = 0;
    // The width of its progress panel theProgressBar, in twips.
    virtual void SetProgressWidth(int twips) = 0;
    // Its PLC-event label lblPLCEvents, made visible with the text.
    virtual void ShowPLCEvent(const QString& text) = 0;
    // Its result panels (InspectionResult_1..7, FailureResult, XOffsetLow,
    // XOffsetHigh, YOffsetLow, YOffsetHigh, BridgingResult, CycleTime,
    // InspectionTime) are Panel3D children of Window() by these names.
};

// The engineer window, while it is loaded.
class EngineerWindowLink
{
public:
    virtual ~EngineerWindowLink() = default;
    virtual Form& Window() = 0;
    virtual int iEngineeringModeInspectionCount() const = 0;
    virtual void UpdateStatusBar() = 0;
    virtual ConsoleList* lbConsoleOutput() = 0;
    // The window acts on a state the engine reported.
    virtual void ProcessStateChange(int state, int cause) = 0;
    // Its progress bar theProgressBar: maximum, minimum 0, value.
    virtual void SetProgress(int maximum, int value) = 0;
    // The third panel of its status bar StatusBar1.
    virtual void SetPLCEventPanel(const QString& text) = 0;
    // The inspection tree; it holds the node "Failed Components".
    virtual TreeModel& theInspectionTreeView() = 0;
    // Fills the board tree for a newly loaded board program.
    virtual void InitialiseTreeView(const QString& board) = 0;
    // Re-reads the board program's auto-assign option.
    virtual void FindAutoAssignOption() = 0;
    // The text of the selected item of its program list theListView.
    virtual QString SelectedProgram() const = 0;
    // Its buttons (cmdInspect, cmdRelease, ...) and result panels
    // (FailedCount, VolumeErrorMinCount, ..., BridgeErrorCount) are children
    // of Window() by these names.
};

// The engineering window's captions again in the language the interface
// page has just set; nothing while that window is not loaded.
class EngineerCaptionsLink
{
public:
    virtual ~EngineerCaptionsLink() = default;
    virtual void Resources_frmEngineer(int& languageOffset) = 0;
};

// The crawl-test window frmDoCrawlTest: its icon, which the engineering
// window's captions set; setting it makes the window, not shown, when it is
// not there yet. Without it that caption step is skipped.
class CrawlTestWindowLink
{
public:
    virtual ~CrawlTestWindowLink() = default;
    virtual void SetIcon(const QPixmap& icon) = 0;
};

// The task chooser's level buttons: without the window a button opens, the
// button is disabled.
class OperatorLevelLink
{
public:
    virtual ~OperatorLevelLink() = default;
    virtual void GotoOperatorLevel() = 0;
};

class EngineerLevelLink
{
public:
    virtual ~EngineerLevelLink() = default;
    virtual void GotoEngineerLevel() = 0;
};

// Opening and closing the main window of each level; the login switches
// between them. Without one the switch traces that the window is not there
// and shows no main window.
class OperatorWindowOpenLink
{
public:
    virtual ~OperatorWindowOpenLink() = default;
    // Shows the operator window, modeless (loading it first).
    virtual void ShowOperatorWindow() = 0;
    // Closes it when it is loaded.
    virtual void CloseOperatorWindow() = 0;
};

class EngineerWindowOpenLink
{
public:
    virtual ~EngineerWindowOpenLink() = default;
    virtual void ShowEngineerWindow() = 0;
    virtual void CloseEngineerWindow() = 0;
};

// Shown when the task chooser unloads; without it nothing is shown.
class StagingFormLink
{
public:
    virtual ~StagingFormLink() = default;
    virtual void ShowStagingForm() = 0;
};

// The emergency-stop dialog of the operator feature. Without it nothing is
// shown (the event handler still keeps its own mark).
class EmStopDialogLink
{
public:
    virtual ~EmStopDialogLink() = default;
    virtual bool IsLoaded() const = 0;
    virtual void SetFullScreen() = 0;
    virtual void ShowModeless() = 0;
    virtual void SetCause(int cause) = 0;
    virtual void Close() = 0;
};

// A window of a later feature that the event handlers only open and close:
// the saved-image halt, the copy progress window frmProgress, the PLC
// maintenance window. Without it nothing is shown.
class LaterWindowLink
{
public:
    virtual ~LaterWindowLink() = default;
    virtual bool IsLoaded() const = 0;
    virtual void ShowModeless(Form* owner) = 0;
    virtual void Close() = 0;
};
class SavedImageHaltLink : public LaterWindowLink
{
};
class CopyProgressLink : public LaterWindowLink
{
};
class MaintenanceWindowLink : public LaterWindowLink
{
};
// The engineer's fiducial-failure window, closed after a retry; the
// component search frmFindNew and the lighting-controller page, opened
// modeless over the engineer window; the conveyor-width calibration window.
class FidFailEngineerLink : public LaterWindowLink
{
};
// The pass-through notice frmPassthru, shown by the engineer window.
class PassThroughNoticeLink : public LaterWindowLink
{
};
class ComponentSearchLink : public LaterWindowLink
{
};
class LightingControllerPageLink : public LaterWindowLink
{
};
class AwaCalibrationLink : public LaterWindowLink
{
};
// The block-skip marks window frmBlockSkips, opened modeless over the
// engineering window.
class BlockSkipsWindowLink : public LaterWindowLink
{
};
// The automatic training wizard frmAutoTrainWiz and the device-type export
// frmExportDeviceTypes, opened modeless over the engineering window by its
// tools.
class AutoTrainWizardLink : public LaterWindowLink
{
};
class ExportDeviceTypesLink : public LaterWindowLink
{
};
// The PI test wizard PiTest, opened modeless over the engineering window by
// its board menu's tool. Without it the tool traces.
class PiTestWizardLink : public LaterWindowLink
{
};
// The profile parameters dialog frmPrefProXML, opened modeless over the
// engineering window by its board command. Without it the command traces.
class ProfileDialogLink : public LaterWindowLink
{
};
// The database window frmDatabase, opened by the engineering window's board
// command, which stays disabled while it is open. Without it the command
// traces.
class DatabaseWindowLink : public LaterWindowLink
{
};

// The no-reference-plane dialog, shown by the operator screen and the
// engineering window (its owner) when the engine finds no reference plane
// for the waiting panel. Without it the engine keeps waiting (traced).
class NoRefPlaneDialogLink : public LaterWindowLink
{
};

// The PLC-error window. Without it nothing is shown; the PLC diagnostics
// log is written all the same.
class PLCErrorWindowLink : public LaterWindowLink
{
public:
    virtual void SetErrorCode(int code) = 0;
    virtual void SetTexts(const QString& error, const QString& fix) = 0;
};

// The device editor while it is loaded. Without it nothing is refreshed.
class DeviceEditorLink
{
public:
    virtual ~DeviceEditorLink() = default;
    virtual void RefreshProperties() = 0;
    virtual void SetInspectAllStatus(int status) = 0;
    // Saves the options of the type now open (reads untrainedTypeSelected
    // and numberedUntrainedType).
    virtual void SaveOption() = 0;
    virtual void SetDeviceTypeChangedFlag(bool changed) = 0;
    // Fills the editor for currentDeviceType (reads typeFromLocation).
    virtual void InitialiseForm() = 0;
    virtual void SetEditingGlobalType(bool editing) = 0;
    // While the machine is in use the engineering window hides the editor
    // when either holds and unloads it otherwise; Reshow shows it again.
    virtual bool ShouldReshowLater() const = 0;
    virtual bool InspectAllShowLater() const = 0;
    virtual void Reshow() = 0;
};

// Opening the device editor, modeless and owned by the engineer window; it
// installs DeviceEditorLink while loaded. Without it the editor stays shut.
class DeviceEditorOpenLink
{
public:
    virtual ~DeviceEditorOpenLink() = default;
    virtual void ShowDeviceEditor(Form* owner) = 0;
};

// The training assistant while it is loaded: after a remake the display
// jogs back to the current location. Without it nothing is jogged.
class TrainingAssistantLink
{
public:
    virtual ~TrainingAssistantLink() = default;
    virtual void JogToCurrentLocation(const QString& location) = 0;
    virtual void UpdateTrainingAssistant(int itemType, const QString& selectedItem,
                                         const QString& target, bool jogToComponent) = 0;
    virtual void UpdateReTrain(const QString& location, int itemType, bool jogToComponent) = 0;
    virtual void Refresh() = 0;
};

// Opening the training assistant, modeless and owned by the engineer window;
// it installs TrainingAssistantLink while loaded. Without it nothing opens.
class TrainingAssistantOpenLink
{
public:
    virtual ~TrainingAssistantOpenLink() = default;
    virtual void ShowTrainingAssistant(Form* owner) = 0;
};

// A list question of the message pipe: the selected entry, or nothing when
// the user chose none. Without it the engine is answered -1 (no entry
// selected).
class ReportSelectionLink
{
public:
    virtual ~ReportSelectionLink() = default;
    virtual std::optional<int> RepNumberSelect(const QStringList& items) = 0;
};

// The message pipe's "BoardLoaded": the engineer window refreshes its
// inspection tree. Without it nothing is refreshed.
class BoardLoadedLink
{
public:
    virtual ~BoardLoadedLink() = default;
    virtual void BoardLoaded() = 0;
};

// The engineer window's display, views and the targets of the shared keys,
// while it is loaded. Without it the keys that reach it do nothing (traced).
class EngineerDisplayLink
{
public:
    virtual ~EngineerDisplayLink() = default;
    // The display picture box picMainDisplay.
    virtual QWidget& picMainDisplay() = 0;
    // Records the view in displayViewMode; quiet: the view is not redrawn.
    virtual void SetViewMode(int mode, bool quiet) = 0;
    virtual void DisplaySelectedComponentInfo() = 0;
    virtual void DisplayCurrentData(bool flag, const QString& location) = 0;
    virtual void Find_Next_String() = 0;
    virtual void ProcessKeyboardAccessToMenus() = 0;
    virtual void cmdFindText_Click() = 0;
    virtual void Inspect() = 0;
    // A node is selected in theTreeView or theInspectionTreeView.
    virtual bool TreeNodeSelected() const = 0;
    // The node selected in theInspectionTreeView; null when none is.
    virtual TreeNode* SelectedInspectionNode() = 0;
};

// The operator window's error stepping and false fails, while it is loaded.
class OperatorErrorsLink
{
public:
    virtual ~OperatorErrorsLink() = default;
    virtual void OperatorNextError(int& errorView) = 0;
    virtual void OperatorPreviousError(int& errorView) = 0;
    virtual void ReInspect() = 0;
    virtual void FalseFailComponent() = 0;
    // fComponentFalseFailed: the shown component was counted as false fail.
    virtual bool ComponentFalseFailed() const = 0;
    virtual void SetComponentFalseFailed(bool counted) = 0;
};

// The engineer's action-on-failure window while it is loaded: stepping
// through the failures of the inspection tree.
class ActionOnFailureLink
{
public:
    virtual ~ActionOnFailureLink() = default;
    virtual void NextError() = 0;
    virtual void PreviousError() = 0;
};

// The fiducial editor while it is loaded.
class FiducialEditorLink
{
public:
    virtual ~FiducialEditorLink() = default;
    virtual void UpdateForFiducial(int fiducial) = 0;
};

// Opening the fiducial editor, modeless and owned by the engineer window; it
// installs FiducialEditorLink while loaded. Without it nothing opens.
class FiducialEditorOpenLink
{
public:
    virtual ~FiducialEditorOpenLink() = default;
    virtual void ShowFiducialEditor(Form* owner) = 0;
};

// The preference window while it is loaded.
class PreferencesWindowLink
{
public:
    virtual ~PreferencesWindowLink() = default;
    virtual void Hide() = 0;
    virtual void Close() = 0;
    // For a window the tree opens over it (the lighting controller):
    // enabling, showing it again in front, and its default page.
    virtual void SetEnabled(bool /*enabled*/) {}
    virtual void Reshow() {}
    virtual void SetSelectedItemInToolsMenuToDefault() {}
};

// Opening the preference window over the engineering window (its owner)
// with the interface page shown. Without it nothing opens (traced).
class PreferencesOpenLink
{
public:
    virtual ~PreferencesOpenLink() = default;
    virtual void ShowPreferences(Form* owner) = 0;
};

// The conveyor-width page, installed for the program's life by its feature.
// Without it the width limits come from the engine and its timers are not
// started (traced).
class AwaPageLink
{
public:
    enum class Timer
    {
        ProcessTimeout,     // tmrAWAProcessTimeout
        MoveToSetPosition,  // tmrAWAMoveToSetPosition
        MoveToBoardWidth,   // tmrMoveToBoardWidthFromPLX
        AxisHomingFinished, // tmrAWAAxisHomingFinished
        PollCurrentWidth,   // TmrPollCurrentAWaConveyorWidth
    };
    virtual ~AwaPageLink() = default;
    virtual bool IsLoaded() const = 0;
    // Loads the page and its limits (millimetres) from the engine.
    virtual void GetMinMaxWidthsFromRegistry() = 0;
    virtual int MinimumWidth() const = 0;
    virtual int MaximumWidth() const = 0;
    virtual void SetTimerEnabled(Timer timer, bool enabled) = 0;
    virtual void EnableAllAWAControls(bool enable) = 0;
    virtual void Close() = 0;
};

// The board-file windows of the maintenance page: the package window and
// the reload window (modal), the time-stamp file window (modeless, owned by
// the page). Without one its button does nothing (traced).
class PackageWindowLink : public LaterWindowLink
{
};
class ReloadWindowLink : public LaterWindowLink
{
};
class TimestampFileWindowLink : public LaterWindowLink
{
};

// The preference window opened over the engineering window (its owner) on
// the tile-board page, as the engineering window's tile command shows it.
// Without it the command traces.
class TileBoardPageLink : public LaterWindowLink
{
};

// The backup window's timer frmBackup.tmrBackupFiles. Without it automatic
// backup does not run (traced).
class BackupTimerLink
{
public:
    virtual ~BackupTimerLink() = default;
    virtual void StartBackupTimer() = 0;
};

} // namespace gui
