#pragma once
// The operator screen: the one working window of operator mode. It follows
// every engine state (ProcessStateChange), shows the live display, the
// machine status and progress, the counts of the last inspection and the
// run statistics; a board held for action on failure is walked deposit by
// deposit (frmOperatorWalk.cpp) and passed, failed or ejected for review
// (frmOperatorDecisions.cpp). Its captions are resOperator's.
//
// The run counters live with the program, not the window: an unload closes
// the window and a later load shows the same counts (OperatorRun).

#include "gui/runtime/controls/Panel3D.h"
#include "gui/runtime/controls/PictureButton.h"
#include "gui/runtime/forms/Form.h"
#include "gui/runtime/links/Seam.h"
#include "gui/startup/links/LaterWindows.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>

#include <array>
#include <cstdint>

namespace gui
{

// The statistics of the run in operator mode, kept until a reset.
struct OperatorRun
{
    int iTotalInspection = 0;
    int iFTQ = 0;
    int iPassed = 0;
    int iFailed = 0;
    // The first board since the start or the last reset has stamped the
    // "Last Reset" time: the total stays 1 over the states up to the next
    // board, and those must not stamp it again.
    bool firstBoardStamped = false;
};
OperatorRun& operatorRun();

class frmOperator final : public Form, public OperatorWindowLink, public OperatorErrorsLink
{
public:
    frmOperator();
    ~frmOperator() override;

    // Left column.
    Panel3D* SSPanel1;
    PictureButton* cmdBoardSelect;
    PictureButton* cmdResults;
    PictureButton* cmdViewCAD;
    Panel3D* ReviewPanelResults;
    QGroupBox* DepositResultsFrame;
    Panel3D* ErrorCount;
    Panel3D* DepositName;
    Panel3D* DepositShape;
    Panel3D* DepositType;
    Panel3D* HeightMeasuredValue;
    Panel3D* HeightMinThres;
    Panel3D* HeightMaxThres;
    Panel3D* AreaMeasuredValue;
    Panel3D* AreaMinThres;
    Panel3D* AreaMaxThres;
    Panel3D* VolumeMeasuredValue;
    Panel3D* VolumeMinThres;
    Panel3D* VolumeMaxThres;
    Panel3D* XMeasuredValue;
    Panel3D* XMinThres;
    Panel3D* XMaxThres;
    Panel3D* YMeasuredValue;
    Panel3D* YMinThres;
    Panel3D* YMaxThres;
    Panel3D* BridgingMeasuredValue;
    QLabel* ErrorCountLabel;
    QLabel* DepositLabel;
    QLabel* ShapeLabel;
    QLabel* DeviceTypeLabel;
    QLabel* HeightLabel;
    QLabel* AreaLabel;
    QLabel* VolumeLabel;
    QLabel* XOffsetLabel;
    QLabel* YOffsetLabel;
    QLabel* BridgingLabel;
    QLabel* MeasuredLabel;
    QLabel* LowerThresLabel;
    QLabel* UpperThresLabel;
    Panel3D* AOFReviewControlsPanel;
    PictureButton* cmdPrevious;
    PictureButton* cmdNext;
    PictureButton* cmdFalseFail;
    PictureButton* cmdImage;
    PictureButton* cmd2DView;
    PictureButton* cmdGlyptor;
    QGroupBox* frmHistory;
    PictureButton* cmdTypeHistory;
    PictureButton* cmdRefDesHistory;
    PictureButton* cmdSkew;
    QGroupBox* frmInspectionOutcome;
    PictureButton* cmdPassBoard;
    PictureButton* cmdFailBoard;
    PictureButton* bnDunselEjectBoard;

    // The display and the status panel.
    QWidget* picMainDisplay;
    Panel3D* pnlStatus;
    QGroupBox* frmMachineProgressAndStatus;
    QLabel* lblPLCEvents;
    QLabel* lblMachineStatys;
    Panel3D* ProgressPanel;
    Panel3D* theProgressBar;
    QGroupBox* frmErrorSummary;
    QLabel* lblLessThan_0;
    QLabel* lblGreaterThan_0;
    std::array<QLabel*, 7> lblresult;
    QLabel* lblXOffsetLow;
    QLabel* lblYOffsetLow;
    QLabel* lblBridging;
    std::array<Panel3D*, 8> InspectionResult;
    Panel3D* XOffsetLow;
    Panel3D* XOffsetHigh;
    Panel3D* YOffsetLow;
    Panel3D* YOffsetHigh;
    Panel3D* BridgingResult;
    QGroupBox* frmInspectionSummary;
    QLabel* lblDepositsFailed;
    Panel3D* FailureResult;
    QLabel* lblCycleTime;
    Panel3D* CycleTime;
    QLabel* lblInspectionTime;
    Panel3D* InspectionTime;
    QLabel* Label1;
    Panel3D* SelectedReferencePlane;
    QLabel* Label2;
    Panel3D* BarcodePanel;
    QGroupBox* frameRunSummary;
    QLabel* lblNumBoardsInspected;
    Panel3D* NumBoardsInspected;
    QLabel* lblPercentagePassed;
    Panel3D* NumBoardsPassed;
    Panel3D* NumPassedPercentage;
    QLabel* lblPercentageFailed;
    Panel3D* NumBoardsFailed;
    Panel3D* NumFailedPercentage;
    QLabel* lblFTQ;
    Panel3D* NumBoardFTQ;
    Panel3D* NumFTQPercentage;
    QLabel* lblLastReset;
    Panel3D* LastResetString;
    PictureButton* cmdResetStats;
    // The help file of the screen (CommonDialogHelp's).
    QString helpFile;

    // Members read at load.
    bool isFirstLoad = false;
    bool fComponentFalseFailed = false;
    bool inBareBoardTrainingWizard = false;
    bool operatorsMayMarkFails = false;
    bool passBoardButtonVisible = false;
    bool updateErrorListDuringInspection = false;
    bool pyramidFileEnabled = false;
    int asyncPromptAnswer = 0;

    // OperatorWindowLink.
    Form& Window() override { return *this; }
    int iTotalInspection() const override { return operatorRun().iTotalInspection; }
    void SetSelectedReferencePlane(const QString& caption) override;
    void SetBarcodePanel(const QString& caption) override;
    void ProcessStateChange(int state, int cause) override;
    void SetProgressWidth(int twips) override;
    void ShowPLCEvent(const QString& text) override;

    // OperatorErrorsLink and the failure walk (frmOperatorWalk.cpp).
    void OperatorNextError(int& iDisplayModeNum) override;
    void OperatorPreviousError(int& iDisplayModeNum) override;
    void ReInspect() override;
    void FalseFailComponent() override;
    bool ComponentFalseFailed() const override { return fComponentFalseFailed; }
    void SetComponentFalseFailed(bool counted) override { fComponentFalseFailed = counted; }
    void UpdateDisplay(const QString& location, bool wantCompleteBoardResults);
    void DisplayErrData(const QString& location, bool wantCompleteBoardResults);
    void DisplaySelectedError();
    void cmdNext_Click();
    void cmdPrevious_Click();
    void cmd2DView_Click();
    void cmdImage_Click();
    void picMainDisplay_MouseMove(int button, int shift, float x, float y);
    void picMainDisplay_MouseDown(int button, int shift, float x, float y);
    void picMainDisplay_DblClick();

    // Decisions, history and statistics (frmOperatorDecisions.cpp).
    void cmdPassBoard_Click();
    void cmdFailBoard_Click();
    void bnDunselEjectBoard_Click();
    void cmdFalseFail_Click();
    void cmdTypeHistory_Click();
    void cmdRefDesHistory_Click();
    void cmdSkew_Click();
    void cmdResults_Click();
    void cmdViewCAD_Click();
    void cmdGlyptor_Click();
    void cmdBoardSelect_Click();
    void cmdResetStats_Click();
    void GetInspectionResults();
    void DisplayInspectionResults(int cause);

    void MsgboxEvents_MessageBoxCallback(const QString& key, int result);

protected:
    void Form_Load() override;
    bool Form_QueryUnload(UnloadMode mode) override;
    void Form_Unload() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PositionControls();
    void QueryAsyncRequest(bool& cancel);
    void ClearDepositPanel();
    void EnableDepositPanel(bool enabled);
    void LoadFailList();
    void ShowIdlePanel();
    void ProcessErrorOnBoard(int cause);
    void ShowActionOnFailure();
    // Shows a location in the walk's display mode.
    void ShowInMode(const QString& location);
    void FillLimits(const QString& deviceType);
    void ColourErrors(const QString& errorText);
    void SavePosition();
    void SetCaption();
    // The constructor's controls, group by group in the order they are made.
    void BuildBoardButtons();
    void BuildDepositResults();
    void BuildReviewControls();
    void BuildMainDisplay();
    void BuildStatusPanel();
    void BuildMachineStatus(QWidget* status);
    void BuildErrorSummary(QWidget* status);
    void BuildInspectionSummary(QWidget* status);
    void BuildRunSummary(QWidget* status);
    void WireButtons();
    QList<QWidget*> RunButtons() const;

    SeamInstallation windowSeam_;
    SeamInstallation errorsSeam_;
    int callbackCookie_ = -1;
    // A board was in the machine (machine in use) and its verdict is not
    // counted yet: the next waiting state counts it once.
    bool boardToCount_ = false;
};

// The fail list of the hidden engine window; null before it is there.
QListWidget* FailList();
// Now as the last reset shows it: the date, two blanks and the time.
QString RunResetTime();
// The location of a fail-list entry: its text before the first TAB.
QString LocationOfEntry(const QString& entry);

} // namespace gui
