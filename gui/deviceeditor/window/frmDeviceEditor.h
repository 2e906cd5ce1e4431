#pragma once
// The device editor: the engineer's tool window for the inspection
// parameters of one device type, the type named by currentDeviceType. It
// floats beside the engineering window, which owns it; one instance for the
// whole run, reached through RW38General::SetDeviceType (DeviceEditorOpenLink
// opens it, DeviceEditorLink is installed while it is loaded).
//
// The main tab holds the type combo (the edited type, the shared types of
// the programming mode) and the parameter list: the engine's parameters of
// the type under their four headings, every accepted edit checked and
// written to the engine at once. The alternates tab is hidden. The buttons
// panel holds the window's commands.

#include "gui/deviceeditor/checks/ParameterChecks.h"
#include "gui/deviceeditor/client/AlgorithmTable.h"
#include "gui/deviceeditor/recent/RecentTypes.h"
#include "gui/deviceeditor/window/DeviceEditorButtons.h"
#include "gui/deviceeditor/window/InspectAllRuns.h"
#include "gui/runtime/forms/Form.h"
#include "gui/runtime/links/Seam.h"
#include "gui/startup/links/LaterWindows.h"

#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace gui
{

class ButtonStrip;
class ComboBox;
class FlexGrid;
class PropertyList;
class PropertyRow;
class ToolBarControl;

// One parameter's change: the type (the combo's text), the parameter, the
// value at the start of the edit and the value after it.
struct ChangeRecord
{
    QString DeviceType;
    QString ItemChanged;
    QString OldValue;
    QString NewValue;
};

class frmDeviceEditor final : public Form, public DeviceEditorLink, private DeviceEditorActions
{
public:
    frmDeviceEditor();
    ~frmDeviceEditor() override;

    QTabWidget* sstMain;
    QToolButton* cmdMRU;
    ToolBarControl* tlbMRU;
    QLabel* lblAddress;
    ComboBox* cboDeviceType;
    PropertyList* suiPropertyList;
    ButtonStrip* suiButtonsPanel;
    QWidget* pnlAlternatesCaption;
    QWidget* pnlAlternates;
    QWidget* pnlAlternatesList;
    FlexGrid* fgdAlternates;
    QPushButton* cmdAddSecondary;
    QPushButton* cmdRemoveAlternate;
    QWidget* pnlAndedCaption;
    QWidget* pnlAnded;
    QPushButton* cmdAddAndedRefDes;
    QPushButton* cmdAddAndedDevType;

    // Public members. The editor's fEditingGlobalType is the program's
    // editingGlobalType (the commands set it before the editor exists).
    bool DeviceTypeChangedFlag = false;
    int InspectAllStatus = 0;
    bool LastAddPressed = false;

    // DeviceEditorLink.
    void RefreshProperties() override;
    void SetInspectAllStatus(int status) override { InspectAllStatus = status; }
    void SaveOption() override;
    void SetDeviceTypeChangedFlag(bool changed) override { DeviceTypeChangedFlag = changed; }
    void InitialiseForm() override;
    void SetEditingGlobalType(bool editing) override;
    bool ShouldReshowLater() const override { return fReshowLater; }
    bool InspectAllShowLater() const override { return fInspectAllRunning; }
    void Reshow() override;

    // The parameter list.
    void FillPropertiesForAlgorithm(const QString& deviceType);
    void RefreshPropertiesForAlgorithm(const QString& deviceType);
    // Writes the whole list to the engine with parameter k's new value;
    // false when the text does not convert or the engine refused.
    bool SetAlgorithmValues(int k, const QString& text);
    void ResetAlgorithmValues();
    void CheckForLimitChange(const QString& name);

    // The entry checks' corrective pass on the previous parameter.
    void MakePreviousParameterValueValid();
    void RangeCheckPreviousParameter();
    void CheckBridgeBoxAdjustmentsUsed();

    // The type combo and the shared types.
    void LoadComboBoxWithAlternatives();
    void SelectCurrentTypeEntry();
    void PropagateStencilGlobal(const QString& typeName);
    void PropagatePackageGlobal(const QString& typeName);
    void UpdateStencilGlobals();
    void UpdatePackageGlobals();

    // The alternatives of the edited type (the grid fgdAlternates) and the
    // anded components; each failure of the grid's procedures is shown in
    // a box naming the procedure.
    void GetAlternativeTypes();
    void SaveAlternativeTypes();
    void ToggleCell();
    void fgdAlternates_Click();
    void cmdAddSecondary_Click();
    void cmdRemoveAlternate_Click();
    void cmdAddAndedRefDes_Click();
    void cmdAddAndedDevType_Click();

    // A copy of the edited type under the next free name, and the edited
    // type given to the current location.
    void CreateNewAlgorithm();
    void AssignAlgorithm();

    // Ctrl+I: the inspection of the edited type on the current location.
    void Inspect() override;
    // The stored results judged again after a limit changed (saving).
    void RefreshResultsIfLimitChanged();
    // Mode 2 of the change records: the flagged changes appended to the
    // change log (the heading first when it is due).
    void LogParameterChange(int mode);

    // The parameters as the list was last filled or refreshed: entry k of
    // each belongs to parameter k. A value without content is the 16-bit -1
    // the engine takes for "leave as it is".
    std::vector<AlgorithmParameter> AlgorithmProperties;
    std::vector<std::optional<QVariant>> AlgorithmValues;
    std::vector<int> AlgorithmIndices;
    std::vector<std::optional<QVariant>> InitialValues;
    std::vector<bool> ParameterChanged;
    std::vector<ChangeRecord> ChangeRecords;
    bool fPropertyListReady = false;
    bool fLimitChanged = false;
    bool fJustSaved = false;
    bool fResetImageCoordinates = false;
    bool fInspectAllRunning = false;
    bool fLogHeaderDue = true;
    bool fNoStencilGlobal = false;
    // A member type's values while a global type is written down to it.
    std::vector<QVariant> TargetValues;
    std::vector<int> TargetIndices;

    // The entry checks' state.
    int PreviousParameterItem = 0;
    QVariant ValueOnClick;
    bool fAnyKeyAllowed = false;
    bool fSelectionMovedByKey = false;
    ParameterBounds Bounds;
    int SearchAreaPercentXIndex = kNoIndexFound;
    int SearchAreaPercentYIndex = kNoIndexFound;
    int SearchAreaXIndex = kNoIndexFound;
    int SearchAreaYIndex = kNoIndexFound;
    int PasteSizeXIndex = kNoIndexFound;
    int PasteSizeYIndex = kNoIndexFound;
    int FirstBridgeBoxIndex = kNoIndexFound;
    int LastBridgeBoxIndex = kNoIndexFound;
    int FirstGlobalBridgeBoxIndex = kNoIndexFound;
    int LastGlobalBridgeBoxIndex = kNoIndexFound;

    // The shared types.
    QStringList GlobalTypes;
    QStringList StencilGlobalTypes;
    int TypeEntryCount = 0;

    // The index a related parameter keeps when its row is not found.
    static constexpr int kNoIndexFound = 4;

protected:
    void Form_Load() override;
    bool Form_QueryUnload(UnloadMode mode) override;
    void Form_Unload() override;
    void Form_Resize() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The whole placement the load chose, applied again at the first resize
    // of the shown window: only then is the frame around it known.
    std::optional<QRect> placementAtShow_;

    // DeviceEditorActions: the buttons panel.
    void BeforeAnyClick() override;
    void InspectAll(bool repeatability) override;
    void Reset() override { ResetAlgorithmValues(); }
    void Next() override;
    void Remake() override;
    void ToggleGraphics() override;
    void Save() override;
    void Create() override;
    void Assign() override;

    void BuildMainTab(QWidget& tab);
    void BuildAlternatesTab(QWidget& tab);
    void WireAlternatesTab();
    void WireParameterList();
    void UpdateCommandButtons();
    void cmdMRU_Click();
    void tlbMRU_ToolClick(const QString& toolId);
    void cboDeviceType_Click();
    void Form_KeyDown(int& keyCode, int& shift);

    // The parameter list's rows and events.
    enum class ReadResult
    {
        Read,
        NoValues, // the engine has no values of the type
        Refused,  // the answers did not fit (the message is shown)
    };
    ReadResult ReadParameters(const QString& deviceType, bool keepInitialValues);
    void AddHeadings(bool refreshing);
    void AddParameterRows();
    void AddItemToPropertyList(int k, const QString& headingKey);
    void suiPropertyList_Click(PropertyRow& row);
    void suiPropertyList_BeforeEdit(PropertyRow& row);
    void suiPropertyList_AfterEdit(PropertyRow& row, bool& cancel);
    void suiPropertyList_Change(PropertyRow& row);
    void suiPropertyList_KeyDown(int& keyCode);
    void suiPropertyList_KeyPress(int& charCode);
    void LogParameterChange(int mode, const PropertyRow& row);
    void SetRowToolTip(PropertyRow& row);
    // The row of a parameter by its name; null when the list shows none.
    PropertyRow* RowNamed(const QString& name) const;
    // The index of parameter k is inside the arrays.
    bool HasParameter(int k) const;

    // The entry checks' pieces.
    void RangeCheckRow(PropertyRow& row);
    void SetSearchAreaRelatedIndices();
    void SetGlobalSearchAreaRelatedIndices();
    void UpdateEditingGlobalType();
    void JumpToRowStartingWith(QChar key);

    // The shared types' pieces.
    QString StencilEntryText(const QString& name) const;
    QString GlobalEntryText(const QString& name) const;
    void WriteMemberDown(const QString& member);

    // Inspecting: the image coordinates reset when the search area or the
    // bridging boxes changed; one inspect-all run and its wait.
    void CheckImageCoordinates();
    InspectAllRunEnd RunInspectAllOnce(const QString& deviceType, InspectAllLists& lists);

    // Saving: the question, the global type written down to its members.
    int AskToSave(bool mvc);
    void WriteGlobalDown();

    RecentTypes MRUList;
    bool fReshowLater = false;
    // The value the engine holds of each parameter as far as the editor
    // knows (what a refused write puts back).
    std::vector<QVariant> engineValues_;
    SeamInstallation seam_;
};

} // namespace gui
