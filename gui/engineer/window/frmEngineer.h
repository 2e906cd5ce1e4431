#pragma once
// The engineering window: the one working window of engineer mode. This part
// of it holds its controls by group, the component data panel, the main
// display's view modes, the status bar with its indicators, the image file
// list, the board option of device-type assignment, the type-name helpers
// and the classification of a picked item for the pop-up menus. Its load,
// window's load lays it out from the display's view port and installs the
// start-up's seams for the engineer window (EngineerWindowLink,
// EngineerDisplayLink); its closing asks the quit and running-request
// questions. The state handling, the trees and the action-on-failure bar
// come with later work; until then the members those fill are traced.

#include "gui/dialogs/drawbox/DrawBox.h"
#include "gui/runtime/controls/ImageList.h"
#include "gui/runtime/controls/Panel3D.h"
#include "gui/runtime/controls/PictureButton.h"
#include "gui/runtime/controls/StatusBarControl.h"
#include "gui/runtime/controls/listview/ListViewControl.h"
#include "gui/runtime/controls/toolbar/ToolBarControl.h"
#include "gui/runtime/controls/tree/TreeControl.h"
#include "gui/runtime/forms/Form.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/links/Seam.h"
#include "gui/startup/links/LaterWindows.h"
#include "gui/startup/windows/ConsoleList.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMimeData>
#include <QPointF>
#include <QProgressBar>
#include <QString>
#include <QStringList>
#include <QTextEdit>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace gui
{

// The 19 value panels of the deposit frame frameErrSum.
inline constexpr std::array<const char*, 19> kValuePanelNames = {
    "DepositName",          "DepositShape",   "DepositType",
    "HeightMeasuredValue",  "HeightMinThres", "HeightMaxThres",
    "AreaMeasuredValue",    "AreaMinThres",   "AreaMaxThres",
    "VolumeMeasuredValue",  "VolumeMinThres", "VolumeMaxThres",
    "XMeasuredValue",       "XMinThres",      "XMaxThres",
    "YMeasuredValue",       "YMinThres",      "YMaxThres",
    "BridgingMeasuredValue"};

class RuntimeError;

class frmEngineer final : public Form, public EngineerWindowLink, public EngineerDisplayLink
{
public:
    frmEngineer();

    // Toolbar strip.
    QFrame* ToolBar;
    QWidget* picToolBar;
    PictureButton* cmdInspect;
    PictureButton* cmdAbortInspection;
    PictureButton* cmdRelease;
    PictureButton* cmdPreferences;
    PictureButton* cmdFind;
    PictureButton* cmdEndTrainingMode;
    PictureButton* cmdRemake;
    PictureButton* cmdSetInspectionMode;     // hidden: shows the mode menu
    std::array<QFrame*, 4> ToolbarSeparator; // ToolbarSeparator_0 .. _3
    QLabel* WarningLogo;
    // Text-editor strip.
    QWidget* picTextEditor;
    PictureButton* cmdNew;
    PictureButton* cmdOpen;
    PictureButton* cmdSave;
    PictureButton* cmdCut;
    PictureButton* cmdCopy;
    PictureButton* cmdPaste;
    PictureButton* cmdFindText;
    Panel3D* cmdHelpMenu;
    // Guide panel.
    QFrame* theGuide;
    QFrame* TitleBar;
    PictureButton* cmdView;
    PictureButton* cmdViewby;
    ListViewControl* theListView;
    TreeControl* theTreeView;
    TreeControl* theInspectionTreeView_;
    QLabel* lblTitle_22;
    QLabel* lblGuideSubjectTitle;
    QLabel* lblGuideText1;
    QLabel* lblGuideText2;
    // Component-information panel: the deposit results and thresholds, and
    // the inspection's error summary.
    QFrame* pnlCompInfo;
    QGroupBox* frameErrSum;
    QGroupBox* frameResult;
    // Main panel.
    QFrame* pnlMainHolder;
    PictureButton* cmdWindow;
    PictureButton* cmdWindowConfig;
    QWidget* picMainDisplay_; // picMainDisplay: shows the engine's display surface
    QFrame* FidLineVer;
    QFrame* FidLineHorz;
    QTextEdit* rtxTextDisplay;
    // Console and progress, status bar.
    ConsoleList* lbConsoleOutput_;
    QProgressBar* theProgressBar;
    StatusBarControl* StatusBar1;
    // Application-mode menu.
    QWidget* ModeMenu;
    std::array<PictureButton*, 5> cmdMode; // cmdMode_0 .. _4
    // Every menu, pop-up menu and tool of the window.
    ToolBarControl* SSActiveToolBars1;
    ImageList theImageList;

    // The value panels of frameErrSum by design name ("HeightMinThres").
    Panel3D& ValuePanel(const char* name) const;

    // Window state shared by its parts.
    bool suppressToolClick = false;
    float lastMouseX = 0;
    float lastMouseY = 0;
    QString currentLocation;
    QString selectedLocation;
    bool pyramidFileEnabled = false;
    bool inManualBareBoardTraining = false;
    bool bInspectionTree = false;
    int iEngineeringModeInspectionCountValue = 0;
    int iEngineeringModeBadInspectionCount = 0;
    bool bEjectBoard = false;
    // Load, layout and closing.
    bool inBareBoardTrainingWizard = false;
    bool fInDrag = false;
    bool fDragAllowed = false;
    bool bFirstPass = false;
    bool bInspectionComplete = false;
    bool ignoreListClick = false;
    QString scansFolder;
    // The running-request box's answer: -1 while it is open, 6 Yes, 7 No.
    int asyncPromptAnswer = 0;
    // The side panel last chosen by SetView.
    int sidePanelView = 0;
    // The abort command showed the shared wait dialog.
    bool abortWaitShowing = false;
    std::unique_ptr<DrawBox> drawBoundingBox;

    // Side panel: 1 board programs, 2 saved images, 3 inspection results
    // tree, 4 unchanged, 7 the guide, 8 board tree.
    void SetView(int view);
    // The build-type warning picture of a GUI version (hidden for a release).
    void ShowBuildWarning(const QString& version);
    void ModeMenu_LostFocus();

    // Inspection and machine-mode commands.
    void cmdInspect_Click();
    void cmdAbortInspection_Click();
    void AbortInspection();
    void cmdRelease_Click();
    void cmdRemake_Click();
    void cmdSetInspectionMode_Click();
    void cmdMode_Click(int index, bool value);
    void cmdEndTrainingMode_Click();
    void cmdPreferences_Click();
    void cmdFind_Click();
    // The machine-status text of a state, in the status bar's second panel.
    void UpdateStatusPanel(int state, int cause);
    // The board tree: the top levels built at once, every lower list
    // fetched from the engine when its node first opens (a placeholder child
    // with empty text marks a node not filled yet).
    void PopulateBoardTreeView();
    void theTreeView_Expand(TreeNode& node);
    void theTreeView_NodeClick(TreeNode& node);
    // The inspection tree and the action-on-failure bar's docking.
    void AddInspectionTreeRoots();
    void PositionAOFToolBar(bool dock);
    void UnloadActionOnFailureBar();

    // Inspection results tree: row 1 the passed root, row 2 the failed root
    // with the failures under it; the passed locations are fetched when the
    // passed root opens and dropped when it closes.
    void GetErrors(bool forceUpdateOfErrorsList);
    void ClearInspectionListTree();
    void HighLightRow(int row);
    void theInspectionTreeView_NodeClick(TreeNode& node);
    void theInspectionTreeView_Expand(TreeNode& node);
    void theInspectionTreeView_Collapse(TreeNode& node);
    // A left click's device type made current for the device editor, by
    // the programming mode.
    void MakeClickedTypeCurrent(const QString& location);
    QString displayedComponent;
    int treeMouseButton = 0;

    // Component data panel.
    void DisplayCurrentData(bool wantCompleteBoard, QString& name);
    void DisplaySavedData(bool wantCompleteBoard, QString& name);
    void DisplaySelectedComponentInfo() override;
    void ClearPlacementData();

    // Main display modes.
    void SetViewMode(int mode, bool toolbarOnly) override;
    // The wind charts (display/ViewModes.cpp) and the linked files' current
    // text file.
    void ShowWindChart(bool animated);
    void Set_Current_Text_File(const QString& name);
    const QString& Get_Current_Text_File() const { return currentTextFile_; }
    // The device-options program on the loaded board program
    // (commands/OutsidePrograms.cpp).
    void CallParvaneEXE();
    // The text editor's strip (gui/engineer/files/TextEditor.cpp).
    void cmdNew_Click();
    void cmdOpen_Click();
    void cmdSave_Click();
    void cmdCut_Click();
    void cmdCopy_Click();
    void cmdPaste_Click();

    // Status bar, progress bar, file list, board option and type names.
    void UpdateStatusBar() override;
    void DockProgressBar(bool dock);
    void SearchFileWithExtension(ListViewControl& listView, const QString& folder,
                                 const QString& fileSpec, int iconIndex);
    void FindAutoAssignOption() override;
    QString GetFirstName(const QStringList& names) const;
    void ReduceToUniqueType(QString& deviceType);
    void MakeUntrainedTypeName(const QString& partNumber, QString& typeName) const;

    // Item classification and the program-by commands of the pop-ups.
    void FindSelectedItem(const QString& item);
    void SetProgramByMenuItems(bool onComponentMenu, const QString& selectedItem);

    // Toolbar and pop-up commands (commands/): the one handler of every tool
    // click, which does nothing while ignoreToolClick (the window's own state
    // changes, suppressToolClick by its other name) is set, and the title
    // rows' view and window selectors.
    bool& ignoreToolClick = suppressToolClick;
    void SSActiveToolBars1_ToolClick(const Tool& tool);
    void cmdView_Click();
    void cmdViewby_Click();
    void cmdWindow_Click();
    void cmdWindowConfig_Click();
    // The device-type, fiducial, view and training commands of the trees.
    void mnuEditDeviceType();
    void mnuEditFiducial();
    void mnuGotoFiducial();
    void mnuGotoViewUT();
    void mnuInspectUT();
    void mnuRetrain();
    void mnuTrainLocation();
    void mnuTrainPartNumber();
    void mnuTrainShape();

    // Display, SOIC and file list commands.
    // The main display's mouse (display/DisplayMouse.cpp): the last press
    // point as whole pixels, the last movement (lastMouseX, lastMouseY), the
    // last release point (the window's CurrentX, CurrentY) and the location
    // under the last right press in the camera views.
    int mouseDownX = 0;
    int mouseDownY = 0;
    QPointF releasePoint;
    QString clickedLocation;
    void picMainDisplay_MouseDown(int button, float x, float y);
    bool picMainDisplay_MouseDownRight(const QString& location);
    bool picMainDisplay_MouseDownLeft(float x, float y);
    bool IsCameraView() const;
    void picMainDisplay_MouseMove(float x, float y);
    void picMainDisplay_MouseUp(int button, float x, float y);
    bool picMainDisplay_MouseUp_Banding(float x, float y);
    void picMainDisplay_DblClick();
    // A drop on the display or the text box: a dropped file selects the
    // list's row of its plain name first; then the selected row is opened.
    void picMainDisplay_OLEDragDrop(const QMimeData* data);
    // The display's pop-ups (display/DisplayPopups.cpp).
    void DisplayFiducialPopup();
    void ManageClickOnLocation(const QString& location);
    void SoicMode(const QString& deviceType);
    void SetMenuForSoicMode();
    // SOIC mode (display/SoicMode.cpp): the centre handed with the corner is
    // the view port's centre, where entering the mode put the location.
    void EnterSOICMode(const QString& location);
    void ExitSOICMode();
    void CancelSOICMode();
    void SetXYForCompRegion(const QString& location, const QString& type, int clickedX,
                            int clickedY);
    void MakeInvisibleForSplitComponents();
    void MakeVisibleAfterSplitComponents();
    // The commands of the display's pop-ups; false for another tool.
    bool DisplayPopupCommand(const QString& toolId);
    // File list (files/FileList.cpp) and the board tree's selection
    // (files/TreeSelection.cpp).
    void ManageListView(bool fromKeyboard, int keyAscii);
    void theListView_Click();
    void theListView_DblClick();
    void theListView_KeyPress(int keyAscii);
    void theListView_MouseUp(int button);
    void theListView_ColumnClick(int column);
    void ClearLinkedFiles();
    bool GetSelectedTreeNode(int& category, QString& name, int& designator) const;
    bool GetParentNode(int& designator, QString& name, int& index) const;

    // EngineerWindowLink.
    Form& Window() override { return *this; }
    int iEngineeringModeInspectionCount() const override
    {
        return iEngineeringModeInspectionCountValue;
    }
    ConsoleList* lbConsoleOutput() override { return lbConsoleOutput_; }
    void ProcessStateChange(int state, int cause) override;
    void SetProgress(int maximum, int value) override;
    void SetPLCEventPanel(const QString& text) override;
    TreeModel& theInspectionTreeView() override { return theInspectionTreeView_->Nodes(); }
    void InitialiseTreeView(const QString& board) override;
    QString SelectedProgram() const override;

    // EngineerDisplayLink.
    QWidget& picMainDisplay() override { return *picMainDisplay_; }
    void DisplayCurrentData(bool wantCompleteBoard, const QString& location) override;
    void Find_Next_String() override;
    void ProcessKeyboardAccessToMenus() override;
    void cmdFindText_Click() override;
    void Inspect() override;
    bool TreeNodeSelected() const override;
    TreeNode* SelectedInspectionNode() override;

protected:
    void Form_Load() override;
    bool Form_QueryUnload(UnloadMode mode) override;
    void Form_Unload() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The animated wind chart over the report files its dialog asks for.
    void StartAnimatedWindChart();
    // The animation's start, boards and repetitions of the last accepted
    // run; none before the first.
    std::vector<int> windChartParameters_;
    void LoadSteps();
    void WaitingForBoard(const ProcessedState& previous);
    void ErrorOnBoard(int cause);
    void MachineInUse();
    void PositionControls();
    void ToolbarSeperator();
    // Asks how manual bare-board training ends (the saving question with
    // these buttons) and ends it, unless cancelled.
    void EndBareBoardTraining(int saveButtons);
    void WireCommands();
    void WireSelectors();
    // A button's click runs the procedure inside the window's error boundary.
    void WireClick(QAbstractButton* button, const char* procedure, void (frmEngineer::*click)());
    void WireResultsTree();
    void WireBoardTree();
    // The steps of the board tree's build after the database name, each
    // skipped when it fails.
    void BuildBoardTree(const QString& board, const QString& database);
    void FillBoardTreeNode(TreeNode& node);
    // The right-button menus and the tools of a board-tree click.
    void BoardTreeClickMenus(bool classified, int designator, TreeNode& node);
    // The "Application Error" box of a handler that traps its errors.
    void ShowHandlerError(const RuntimeError& error, const QString& generatedBy) const;
    void AddFailures(TreeNode& failedRoot, int limit);
    void AddGroupedFailures(TreeNode& failedRoot);
    void QueryAsyncRequest(bool& cancel);
    void MsgboxEvents_MessageBoxCallback(const QString& key, int answer);
    void Form_KeyDown(int& keyCode, int& shift);
    void DisplayData(bool wantCompleteBoard, QString& name, const QString& forcedType);
    void ShowThresholds(const QString& deviceType);

    bool DisplayMouseEvent(QObject* watched, QEvent& event);
    void WireFileList();
    void WireTextEditor();
    void OpenLinkedFile(const QString& name);
    void ShowSavedImage(const QString& name);
    // Where the display's pop-ups open: the display's press point in screen
    // twips; nothing (the mouse) for the results tree's location menu.
    std::optional<QPoint> PopupPosition() const;

    QString currentTextFile_; // the text editor's file; empty: none
    SeamInstallation windowSeam_;
    SeamInstallation displaySeam_;
    int callbackCookie_ = -1;
    bool openingFailedRoot_ = false;
};

} // namespace gui
