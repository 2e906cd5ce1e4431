#include "gui/operator/windows/frmOperator.h"

#include "gui/dialogs/messagebox/MessageBox.h"
#include "gui/dialogs/utilities/FormMod.h"
#include "gui/operator/client/OperatorClient.h"
#include "gui/operator/dialogs/frmFidFailOperator.h"
#include "gui/operator/dialogs/frmPassthru.h"
#include "gui/operator/windows/frmCompInformation.h"
#include "gui/operator/windows/frmFileSelect.h"
#include "gui/operator/windows/resOperator.h"
#include "gui/runtime/controls/InputCodes.h"
#include "gui/runtime/controls/VbColour.h"
#include "gui/runtime/display/DisplayBinding.h"
#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/forms/DesignScreen.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/forms/WaitLoop.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/settings/SettingsStore.h"
#include "gui/runtime/text/Conversions.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceLog.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/client/StartupClient.h"
#include "gui/startup/general/CRegistry.h"
#include "gui/startup/general/General.h"
#include "gui/startup/general/Vistrel.h"
#include "gui/startup/inspection/EngineWaits.h"
#include "gui/startup/inspection/InspectionControl.h"
#include "gui/startup/links/LaterWindows.h"
#include "gui/startup/login/frmLogin.h"
#include "gui/startup/machine/MachineSettings.h"
#include "gui/startup/main/frmTheKT4.h"
#include "gui/startup/stage/KeyHandling.h"
#include "gui/startup/training/RW38General.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

namespace gui
{

namespace
{

const QString kSettingsApplication = QStringLiteral("Kyvora\\Rw-38");
const QString kSettingsSection = QStringLiteral("OperatorFormSettings");
const QString kAsyncKey = QStringLiteral("MsgBoxAsyncRequest");

// The designed window, and the display's place before the engine sizes it.
constexpr int kDesignedWidth = 14985;
constexpr int kDesignedHeight = 10800;
constexpr int kDesignedDisplayWidth = 11415;
constexpr int kDesignedDisplayHeight = 8655;
// The left column of panels (right and bottom edges) and the status panel's height.
constexpr int kLeftColumnRight = 3615;
constexpr int kLeftColumnBottom = 8655;
constexpr int kStatusHeight = 2100;

template <class T> T* Child(QWidget* parent, const char* name)
{
    auto* child = new T(parent);
    child->setObjectName(QString::fromLatin1(name));
    return child;
}

Panel3D* Field(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* field = new Panel3D(name, parent);
    field->SetBevel(Panel3D::Bevel::Inset);
    field->setAlignment(Qt::AlignCenter);
    PlaceTwips(*field, left, top, width, height);
    return field;
}

QLabel* Label(QWidget* parent, const char* name, const QString& text, int left, int top, int width,
              int height)
{
    auto* label = Child<QLabel>(parent, name);
    label->setText(text);
    PlaceTwips(*label, left, top, width, height);
    return label;
}

QGroupBox* Frame(QWidget* parent, const char* name, const QString& caption, int left, int top,
                 int width, int height)
{
    auto* frame = Child<QGroupBox>(parent, name);
    frame->setTitle(caption);
    PlaceTwips(*frame, left, top, width, height);
    return frame;
}

PictureButton* Button(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* button = new PictureButton(name, parent);
    button->SetCaptionBelowPicture(true);
    PlaceTwips(*button, left, top, width, height);
    return button;
}

// "True" in any case.
bool RegistryTrue(const QString& value, const char* defaultValue)
{
    return sharedRegistry()
               .QueryValue(HKEY_LOCAL_MACHINE, registryRoot + QStringLiteral("KT-4\\GUISettings"),
                           value, QString::fromLatin1(defaultValue))
               .toLower() == QStringLiteral("true");
}

void SetLoginEnabled(bool enabled)
{
    if (frmLogin* login = LoadedInstance<frmLogin>())
        login->setEnabled(enabled);
}

template <class Window> void UnloadIfLoaded()
{
    if (Window* window = LoadedInstance<Window>())
        window->Unload(UnloadMode::Code);
}

void TraceMissing(const char* what)
{
    General::TraceLog("frmOperator", 0, QStringLiteral("%1 is not available").arg(what));
}

} // namespace

OperatorRun& operatorRun()
{
    static OperatorRun run;
    return run;
}

QListWidget* FailList()
{
    frmTheKT4* kt4 = LoadedInstance<frmTheKT4>();
    return kt4 ? kt4->lstFail : nullptr;
}

QString LocationOfEntry(const QString& entry)
{
    return entry.section(QLatin1Char('\t'), 0, 0);
}

frmOperator::frmOperator() : Form("frmOperator")
{
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    SizeTwips(*this, kDesignedWidth, kDesignedHeight);
    setFixedSize(size());

    BuildBoardButtons();
    BuildDepositResults();
    BuildReviewControls();
    BuildMainDisplay();
    BuildStatusPanel();

    for (QLabel* label : {ErrorCountLabel, DepositLabel, ShapeLabel, DeviceTypeLabel, HeightLabel,
                          AreaLabel, VolumeLabel, XOffsetLabel, YOffsetLabel, BridgingLabel,
                          MeasuredLabel, LowerThresLabel, UpperThresLabel})
        label->setEnabled(false);

    WireButtons();
    // Key preview: the window sees every key before its controls.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

// The board selection, results and CAD buttons at the top left.
void frmOperator::BuildBoardButtons()
{
    SSPanel1 = new Panel3D("SSPanel1", this);
    PlaceTwips(*SSPanel1, 0, 0, 3615, 975);
    cmdBoardSelect = Button(SSPanel1, "cmdBoardSelect", 120, 90, 1080, 795);
    cmdResults = Button(SSPanel1, "cmdResults", 1260, 90, 1080, 795);
    cmdViewCAD = Button(SSPanel1, "cmdViewCAD", 2400, 90, 1080, 795);
}

// The selected deposit's names, measures and limits.
void frmOperator::BuildDepositResults()
{
    ReviewPanelResults = new Panel3D("ReviewPanelResults", this);
    PlaceTwips(*ReviewPanelResults, 0, 960, 3615, 3615);
    DepositResultsFrame =
        Frame(ReviewPanelResults, "DepositResultsFrame", QString(), 60, 30, 3495, 3555);
    QWidget* deposit = DepositResultsFrame;
    // The name rows' labels take "Type de composant"; the value rows give
    // the measured column "Measured" and the limits the rest.
    constexpr int kNameLabelWidth = 1470;
    constexpr int kNameLeft = 90 + kNameLabelWidth + 30;
    constexpr int kNameWidth = 3420 - kNameLeft;
    constexpr int kMeasuredLeft = 1320;
    constexpr int kMeasuredWidth = 750;
    constexpr int kLowLeft = kMeasuredLeft + kMeasuredWidth + 15;
    constexpr int kLimitWidth = 660;
    constexpr int kHighLeft = kLowLeft + kLimitWidth + 15;
    ErrorCountLabel = Label(deposit, "ErrorCountLabel", QString(), 90, 240, kNameLabelWidth, 285);
    ErrorCount = Field(deposit, "ErrorCount", kNameLeft, 240, kNameWidth, 285);
    DepositLabel = Label(deposit, "DepositLabel", QString(), 90, 555, kNameLabelWidth, 285);
    DepositName = Field(deposit, "DepositName", kNameLeft, 555, kNameWidth, 285);
    ShapeLabel = Label(deposit, "ShapeLabel", QString(), 90, 870, kNameLabelWidth, 285);
    DepositShape = Field(deposit, "DepositShape", kNameLeft, 870, kNameWidth, 285);
    DeviceTypeLabel = Label(deposit, "DeviceTypeLabel", QString(), 90, 1185, kNameLabelWidth, 285);
    DepositType = Field(deposit, "DepositType", kNameLeft, 1185, kNameWidth, 285);
    MeasuredLabel =
        Label(deposit, "MeasuredLabel", QString(), kMeasuredLeft, 1500, kMeasuredWidth, 285);
    LowerThresLabel =
        Label(deposit, "LowerThresLabel", QString(), kLowLeft, 1500, kLimitWidth, 285);
    UpperThresLabel =
        Label(deposit, "UpperThresLabel", QString(), kHighLeft, 1500, kLimitWidth, 285);
    auto row = [deposit](const char* label, const char* measured, const char* low, const char* high,
                         int top, QLabel*& labelOut, Panel3D*& measuredOut, Panel3D*& lowOut,
                         Panel3D*& highOut)
    {
        labelOut = Label(deposit, label, QString(), 90, top, 1200, 285);
        measuredOut = Field(deposit, measured, kMeasuredLeft, top, kMeasuredWidth, 285);
        lowOut = low ? Field(deposit, low, kLowLeft, top, kLimitWidth, 285) : nullptr;
        highOut = high ? Field(deposit, high, kHighLeft, top, kLimitWidth, 285) : nullptr;
    };
    row("HeightLabel", "HeightMeasuredValue", "HeightMinThres", "HeightMaxThres", 1815, HeightLabel,
        HeightMeasuredValue, HeightMinThres, HeightMaxThres);
    row("AreaLabel", "AreaMeasuredValue", "AreaMinThres", "AreaMaxThres", 2115, AreaLabel,
        AreaMeasuredValue, AreaMinThres, AreaMaxThres);
    row("VolumeLabel", "VolumeMeasuredValue", "VolumeMinThres", "VolumeMaxThres", 2415, VolumeLabel,
        VolumeMeasuredValue, VolumeMinThres, VolumeMaxThres);
    row("XOffsetLabel", "XMeasuredValue", "XMinThres", "XMaxThres", 2715, XOffsetLabel,
        XMeasuredValue, XMinThres, XMaxThres);
    row("YOffsetLabel", "YMeasuredValue", "YMinThres", "YMaxThres", 3015, YOffsetLabel,
        YMeasuredValue, YMinThres, YMaxThres);
    Panel3D* noLimit = nullptr;
    row("BridgingLabel", "BridgingMeasuredValue", nullptr, nullptr, 3255, BridgingLabel,
        BridgingMeasuredValue, noLimit, noLimit);
    DepositResultsFrame->setEnabled(false);
}

// The review, history and decision buttons under the deposit's results.
void frmOperator::BuildReviewControls()
{
    AOFReviewControlsPanel = new Panel3D("AOFReviewControlsPanel", this);
    PlaceTwips(*AOFReviewControlsPanel, 0, 4560, 3615, 4095);
    QWidget* review = AOFReviewControlsPanel;
    cmdPrevious = Button(review, "cmdPrevious", 120, 90, 1080, 795);
    cmdNext = Button(review, "cmdNext", 1260, 90, 1080, 795);
    cmdFalseFail = Button(review, "cmdFalseFail", 2400, 90, 1080, 795);
    cmdFalseFail->setToolTip(QStringLiteral("Mark as False Fail "));
    cmdImage = Button(review, "cmdImage", 120, 945, 1080, 795);
    cmd2DView = Button(review, "cmd2DView", 1260, 945, 1080, 795);
    cmdGlyptor = Button(review, "cmdGlyptor", 2400, 945, 1080, 795);
    frmHistory = Frame(review, "frmHistory", QStringLiteral(" Historical Information "), 60, 1800,
                       3495, 1080);
    cmdTypeHistory = Button(frmHistory, "cmdTypeHistory", 60, 240, 1080, 795);
    cmdRefDesHistory = Button(frmHistory, "cmdRefDesHistory", 1200, 240, 1080, 795);
    cmdSkew = Button(frmHistory, "cmdSkew", 2340, 240, 1080, 795);
    frmInspectionOutcome = Frame(review, "frmInspectionOutcome", QStringLiteral(" AOF Decision "),
                                 60, 2940, 3495, 1095);
    cmdPassBoard = Button(frmInspectionOutcome, "cmdPassBoard", 60, 240, 1080, 795);
    cmdFailBoard = Button(frmInspectionOutcome, "cmdFailBoard", 1200, 240, 1080, 795);
    bnDunselEjectBoard = Button(frmInspectionOutcome, "bnDunselEjectBoard", 2340, 240, 1080, 795);
}

void frmOperator::BuildMainDisplay()
{
    picMainDisplay = NewDisplayPicture("picMainDisplay", this);
    picMainDisplay->setAutoFillBackground(true);
    QPalette palette = picMainDisplay->palette();
    palette.setColor(QPalette::Window, FromVbColour(0x00404040));
    picMainDisplay->setPalette(palette);
    picMainDisplay->setMouseTracking(true);
    PlaceTwips(*picMainDisplay, 3600, 0, kDesignedDisplayWidth, kDesignedDisplayHeight);
}

// The status panel along the bottom, its four frames left to right.
void frmOperator::BuildStatusPanel()
{
    pnlStatus = new Panel3D("pnlStatus", this);
    PlaceTwips(*pnlStatus, 0, 8640, 15060, 2100);
    QWidget* status = pnlStatus;
    BuildMachineStatus(status);
    BuildErrorSummary(status);
    BuildInspectionSummary(status);
    BuildRunSummary(status);
}

void frmOperator::BuildMachineStatus(QWidget* status)
{
    frmMachineProgressAndStatus = Frame(status, "frmMachineProgressAndStatus",
                                        QStringLiteral(" Machine Status "), 60, 30, 3495, 2010);
    lblPLCEvents =
        Label(frmMachineProgressAndStatus, "lblPLCEvents", QString(), 90, 1230, 3300, 690);
    lblMachineStatys =
        Label(frmMachineProgressAndStatus, "lblMachineStatys", QString(), 90, 270, 3300, 405);
    ProgressPanel = new Panel3D("ProgressPanel", frmMachineProgressAndStatus);
    PlaceTwips(*ProgressPanel, 90, 750, 3000, 375);
    theProgressBar = new Panel3D("theProgressBar", ProgressPanel);
    theProgressBar->SetBackColour(0x00800080);
    PlaceTwips(*theProgressBar, 0, 0, 0, 375);
}

void frmOperator::BuildErrorSummary(QWidget* status)
{
    frmErrorSummary =
        Frame(status, "frmErrorSummary", QStringLiteral("Error Summary"), 3615, 30, 3900, 2010);
    QWidget* errors = frmErrorSummary;
    lblLessThan_0 = Label(errors, "lblLessThan_0", QString(), 1500, 210, 1000, 255);
    lblGreaterThan_0 = Label(errors, "lblGreaterThan_0", QString(), 2600, 210, 1000, 255);
    for (int i = 0; i < 7; ++i)
        lblresult[static_cast<std::size_t>(i)] = nullptr;
    const char* resultNames[] = {"InspectionResult_0", "InspectionResult_1", "InspectionResult_2",
                                 "InspectionResult_3", "InspectionResult_4", "InspectionResult_5",
                                 "InspectionResult_6", "InspectionResult_7"};
    const char* resultLabels[] = {"lblresult_0", "lblresult_1", "lblresult_2", "lblresult_3",
                                  "lblresult_4", "lblresult_5", "lblresult_6"};
    // Rows of the error summary, each below the last: height (4, 5), area
    // (2, 3), volume (6, 7), then X offset, Y offset and bridging.
    constexpr int kFirstRowTop = 465;
    constexpr int kRowStep = 255;
    const auto rowTop = [](int row) { return kFirstRowTop + row * kRowStep; };
    const int kinds[] = {4, 2, 6};
    for (int row = 0; row < 3; ++row)
    {
        const int low = kinds[row];
        const int top = rowTop(row);
        lblresult[static_cast<std::size_t>(low)] =
            Label(errors, resultLabels[low], QString(), 90, top, 1350, 255);
        InspectionResult[static_cast<std::size_t>(low)] =
            Field(errors, resultNames[low], 1500, top, 1000, 255);
        InspectionResult[static_cast<std::size_t>(low + 1)] =
            Field(errors, resultNames[low + 1], 2600, top, 1000, 255);
    }
    lblXOffsetLow = Label(errors, "lblXOffsetLow", QString(), 90, rowTop(3), 1350, 255);
    XOffsetLow = Field(errors, "XOffsetLow", 1500, rowTop(3), 1000, 255);
    XOffsetHigh = Field(errors, "XOffsetHigh", 2600, rowTop(3), 1000, 255);
    lblYOffsetLow = Label(errors, "lblYOffsetLow", QString(), 90, rowTop(4), 1350, 255);
    YOffsetLow = Field(errors, "YOffsetLow", 1500, rowTop(4), 1000, 255);
    YOffsetHigh = Field(errors, "YOffsetHigh", 2600, rowTop(4), 1000, 255);
    lblBridging = Label(errors, "lblBridging", QString(), 90, rowTop(5), 1350, 255);
    BridgingResult = Field(errors, "BridgingResult", 1500, rowTop(5), 1000, 255);
}

void frmOperator::BuildInspectionSummary(QWidget* status)
{
    frmInspectionSummary = Frame(status, "frmInspectionSummary",
                                 QStringLiteral(" Inspection Summary"), 7575, 30, 3700, 2010);
    QWidget* summary = frmInspectionSummary;
    lblresult[0] = Label(summary, "lblresult_0", QString(), 90, 210, 1700, 255);
    InspectionResult[0] = Field(summary, "InspectionResult_0", 1850, 210, 1700, 255);
    lblresult[1] = Label(summary, "lblresult_1", QString(), 90, 480, 1700, 255);
    InspectionResult[1] = Field(summary, "InspectionResult_1", 1850, 480, 1700, 255);
    lblDepositsFailed = Label(summary, "lblDepositsFailed", QString(), 90, 750, 1700, 255);
    FailureResult = Field(summary, "FailureResult", 1850, 750, 1700, 255);
    lblCycleTime = Label(summary, "lblCycleTime", QString(), 90, 1020, 1700, 255);
    CycleTime = Field(summary, "CycleTime", 1850, 1020, 1700, 255);
    lblInspectionTime = Label(summary, "lblInspectionTime", QString(), 90, 1290, 1700, 255);
    InspectionTime = Field(summary, "InspectionTime", 1850, 1290, 1700, 255);
    Label1 = Label(summary, "Label1", QString(), 90, 1560, 1110, 255);
    SelectedReferencePlane = Field(summary, "SelectedReferencePlane", 1215, 1560, 615, 255);
    Label2 = Label(summary, "Label2", QString(), 1850, 1560, 700, 255);
    BarcodePanel = Field(summary, "BarcodePanel", 2560, 1560, 1000, 255);
}

void frmOperator::BuildRunSummary(QWidget* status)
{
    frameRunSummary =
        Frame(status, "frameRunSummary", QStringLiteral(" Run Summary "), 11340, 30, 3600, 2010);
    QWidget* run = frameRunSummary;
    lblNumBoardsInspected = Label(run, "lblNumBoardsInspected", QString(), 90, 210, 1500, 255);
    NumBoardsInspected = Field(run, "NumBoardsInspected", 1650, 210, 900, 255);
    lblFTQ = Label(run, "lblFTQ", QStringLiteral("FTQ:"), 90, 480, 1500, 255);
    NumBoardFTQ = Field(run, "NumBoardFTQ", 1650, 480, 900, 255);
    NumFTQPercentage = Field(run, "NumFTQPercentage", 2600, 480, 900, 255);
    lblPercentagePassed = Label(run, "lblPercentagePassed", QString(), 90, 750, 1500, 255);
    NumBoardsPassed = Field(run, "NumBoardsPassed", 1650, 750, 900, 255);
    NumPassedPercentage = Field(run, "NumPassedPercentage", 2600, 750, 900, 255);
    lblPercentageFailed = Label(run, "lblPercentageFailed", QString(), 90, 1020, 1500, 255);
    NumBoardsFailed = Field(run, "NumBoardsFailed", 1650, 1020, 900, 255);
    NumFailedPercentage = Field(run, "NumFailedPercentage", 2600, 1020, 900, 255);
    for (Panel3D* percentage : {NumFTQPercentage, NumPassedPercentage, NumFailedPercentage})
        percentage->SetCaption(QStringLiteral("0%"));
    lblLastReset = Label(run, "lblLastReset", QString(), 90, 1290, 1500, 255);
    LastResetString = Field(run, "LastResetString", 90, 1560, 2400, 255);
    cmdResetStats = Button(run, "cmdResetStats", 2600, 1290, 900, 600);
}

frmOperator::~frmOperator()
{
    if (callbackCookie_ >= 0)
        sharedMessageBox().DisconnectCallback(callbackCookie_);
}

void frmOperator::WireButtons()
{
    auto wire = [this](QAbstractButton* button, const char* procedure, void (frmOperator::*click)())
    {
        connect(button, &QAbstractButton::clicked, this,
                [this, procedure, click]
                { Guarded(procedure, [this, click] { (this->*click)(); }); });
    };
    wire(cmdNext, "cmdNext_Click", &frmOperator::cmdNext_Click);
    wire(cmdPrevious, "cmdPrevious_Click", &frmOperator::cmdPrevious_Click);
    wire(cmd2DView, "cmd2DView_Click", &frmOperator::cmd2DView_Click);
    wire(cmdImage, "cmdImage_Click", &frmOperator::cmdImage_Click);
    wire(cmdPassBoard, "cmdPassBoard_Click", &frmOperator::cmdPassBoard_Click);
    wire(cmdFailBoard, "cmdFailBoard_Click", &frmOperator::cmdFailBoard_Click);
    wire(bnDunselEjectBoard, "bnDunselEjectBoard_Click", &frmOperator::bnDunselEjectBoard_Click);
    wire(cmdFalseFail, "cmdFalseFail_Click", &frmOperator::cmdFalseFail_Click);
    wire(cmdTypeHistory, "cmdTypeHistory_Click", &frmOperator::cmdTypeHistory_Click);
    wire(cmdRefDesHistory, "cmdRefDesHistory_Click", &frmOperator::cmdRefDesHistory_Click);
    wire(cmdSkew, "cmdSkew_Click", &frmOperator::cmdSkew_Click);
    wire(cmdResults, "cmdResults_Click", &frmOperator::cmdResults_Click);
    wire(cmdViewCAD, "cmdViewCAD_Click", &frmOperator::cmdViewCAD_Click);
    wire(cmdGlyptor, "cmdGlyptor_Click", &frmOperator::cmdGlyptor_Click);
    wire(cmdBoardSelect, "cmdBoardSelect_Click", &frmOperator::cmdBoardSelect_Click);
    wire(cmdResetStats, "cmdResetStats_Click", &frmOperator::cmdResetStats_Click);
}

QList<QWidget*> frmOperator::RunButtons() const
{
    return {cmdFailBoard, bnDunselEjectBoard, cmdPassBoard,     cmdNext,
            cmdFalseFail, cmdImage,           cmd2DView,        cmdResults,
            cmdGlyptor,   cmdPrevious,        cmdRefDesHistory, cmdTypeHistory};
}

void frmOperator::Form_Load()
{
    TraceScope trace("frmOperator::Form_Load", Procedure::Sub);
    isFirstLoad = true;
    const QString awa = sharedRegistry().QueryValue(
        HKEY_LOCAL_MACHINE, registryRoot + QStringLiteral("KT-4\\MachineIO\\default"),
        QStringLiteral("AwaPlxControlEnabled"), QStringLiteral("0"));
    awaPlxControlEnabled =
        awa != QStringLiteral("0") && !awa.isEmpty() && awa.toLower() != QStringLiteral("disabled");
    inBareBoardTrainingWizard = false;
    resOperator::Resources_frmOperator(*this, languageOffset);
    const int top = CLng(GetSetting(kSettingsApplication, kSettingsSection, QStringLiteral("Top"),
                                    NumberText(PixelsToTwips(y()))));
    const int left = CLng(GetSetting(kSettingsApplication, kSettingsSection, QStringLiteral("Left"),
                                     NumberText(PixelsToTwips(x()))));
    MoveTwips(*this, left, top);
    passBoardButtonVisible = !RegistryTrue(QStringLiteral("NoPassBoardButtonForOperators"), "true");
    cmdPassBoard->setVisible(passBoardButtonVisible);
    operatorsMayMarkFails = RegistryTrue(QStringLiteral("CanOperatorsMarkFails"), "true");
    updateErrorListDuringInspection =
        RegistryTrue(QStringLiteral("UpdateErrorListDuringInspection"), "False");
    pyramidFileEnabled = OperatorClient().IsPyramidFileEnabled();
    cmdSkew->setEnabled(pyramidFileEnabled);
    // The first state normally comes at once; an engine that stays silent
    // does not hold the screen: it follows the first state when it comes.
    if (systemState == -1 &&
        !WaitUntil([] { return systemState != -1; }, General::EngineWaitSeconds() * 1000))
        General::TraceLog("frmOperator::Form_Load", 0,
                          QStringLiteral("No engine state yet: the screen opens without one"));
    RW38General::GetCustomerSettings();
    RW38General::InitialiseCustomerOperatorSettings();
    PositionControls();
    guiMode = 1;
    windowSeam_ = SeamOf<OperatorWindowLink>().Install(*this);
    errorsSeam_ = SeamOf<OperatorErrorsLink>().Install(*this);
    if (runLastReset.isEmpty())
        runLastReset = RunResetTime();
    LastResetString->SetCaption(runLastReset);
    if (systemState != -1)
        ProcessStateChange(systemState, systemCause);
    SetCaption();
    if (QListWidget* list = FailList())
        list->clear();
    General::SetAutomaticInspectMode();
    StartupClient().SetMessagePipeAsActive();
    operatorLevelActive = true;
    AttachDisplayOnActivation(*this);
}

void frmOperator::PositionControls()
{
    TraceScope trace("frmOperator::PositionControls", Procedure::Sub);
    show();
    // A display the engine has not sized yet keeps its designed size. A view
    // port larger than the room the design's screen leaves beside the left
    // column and above the status panel is shown from its top left corner,
    // so that the window stays on that screen.
    const bool sized = viewPortWidth > 0 && viewPortHeight > 0;
    const QSize room = DesignScreenRoomTwips(*this);
    const int displayWidth =
        sized ? std::min(PixelsToTwips(viewPortWidth), room.width() - kLeftColumnRight - 30)
              : kDesignedDisplayWidth;
    const int displayHeight =
        sized ? std::min(PixelsToTwips(viewPortHeight), room.height() - kStatusHeight - 15)
              : kDesignedDisplayHeight;
    // The window grows to hold the left column, the display beside it and the
    // status panel below both, so that nothing covers another control.
    const int windowWidth = std::max(kDesignedWidth, kLeftColumnRight + 15 + displayWidth + 15);
    const int statusTop = std::max(displayHeight + 15, kLeftColumnBottom);
    const int windowHeight = std::max(kDesignedHeight, statusTop + kStatusHeight);
    setFixedSize(TwipsToPixels(windowWidth), TwipsToPixels(windowHeight));
    PlaceTwips(*picMainDisplay, windowWidth - 15 - displayWidth, 15, displayWidth, displayHeight);
    // To the window's right edge (a width of the whole window would cut the
    // panel's right border off).
    PlaceTwips(*pnlStatus, 15, statusTop, windowWidth - 15, windowHeight - statusTop);
    KeepOnDesignScreen(*this);
}

bool frmOperator::Form_QueryUnload(UnloadMode mode)
{
    TraceScope trace("frmOperator::Form_QueryUnload", Procedure::Sub);
    if (mode != UnloadMode::Code)
    {
        if (systemState == kyvErrorOnBoard)
        {
            ShowMessage(TextOrEmpty(1711), 0, QString());
            OperatorClient().DrawInspectionResults(true, QStringLiteral("RefDes"));
            trace.Exit();
            return true;
        }
        const int answer = ShowMessage(TextOrEmpty(188), 36, TextOrEmpty(189));
        bool cancel = answer == 7;
        if (!cancel)
        {
            QueryAsyncRequest(cancel);
            if (closeConfirmed)
            {
                appClosing = true;
                SavePosition();
                // Every window goes, this one with them; the program ends.
                QMetaObject::invokeMethod(
                    this,
                    [] {
                        RunGuarded("frmOperator", "Form_QueryUnload",
                                   [] { FormMod::UnloadAllForms(); });
                    },
                    Qt::QueuedConnection);
                return false;
            }
        }
        SavePosition();
        return cancel;
    }
    SavePosition();
    return false;
}

// The caption with the board, version, report file and counts: a part the
// engine cannot give yet is reported, and the screen goes on without it.
void frmOperator::SetCaption()
{
    RunGuarded("frmOperator", "SetFormCaption",
               [this] { General::SetFormCaption(*this, TextOrEmpty(161)); });
}

void frmOperator::SavePosition()
{
    SkipOnError(
        [this]
        {
            SaveSetting(kSettingsApplication, kSettingsSection, QStringLiteral("Top"),
                        NumberText(PixelsToTwips(y())));
            SaveSetting(kSettingsApplication, kSettingsSection, QStringLiteral("Left"),
                        NumberText(PixelsToTwips(x())));
        });
}

void frmOperator::QueryAsyncRequest(bool& cancel)
{
    TraceScope trace("frmOperator::QueryAsyncRequest", Procedure::Sub);
    if (!OperatorClient().IsAsychRequestRunning())
    {
        closeConfirmed = true;
        return trace.Exit();
    }
    if (callbackCookie_ < 0)
        callbackCookie_ =
            sharedMessageBox().ConnectCallback([this](const QString& key, int result)
                                               { MsgboxEvents_MessageBoxCallback(key, result); });
    const QString prompt =
        TextOrEmpty(1420) + TextOrEmpty(1421) + QStringLiteral("\r\n") + TextOrEmpty(1422);
    auto ask = [this, &prompt]
    {
        QString key = kAsyncKey;
        // The box lets events run before it returns: an answer given by then
        // has already arrived through the callback and is kept.
        asyncPromptAnswer = -1;
        const int shown = sharedMessageBox().MsgBoxEx(prompt, 0xC10005, TextOrEmpty(419), QString(),
                                                      0, key, 0, nullptr, QString());
        if (shown != -1)
            asyncPromptAnswer = shown;
    };
    ask();
    for (;;)
    {
        WaitUntil([this]
                  { return asyncPromptAnswer != -1 || !OperatorClient().IsAsychRequestRunning(); },
                  General::EngineWaitSeconds() * 1000);
        if (asyncPromptAnswer == 2)
        {
            cancel = true;
            return;
        }
        if (asyncPromptAnswer == 4)
        {
            ask();
            continue;
        }
        if (asyncPromptAnswer != -1)
            return;
        if (!OperatorClient().IsAsychRequestRunning())
        {
            closeConfirmed = true;
            return;
        }
    }
}

void frmOperator::MsgboxEvents_MessageBoxCallback(const QString& key, int result)
{
    TraceScope trace("frmOperator::MsgboxEvents_MessageBoxCallback", Procedure::Sub);
    if (key == kAsyncKey)
        asyncPromptAnswer = result;
}

void frmOperator::Form_Unload()
{
    windowSeam_.Uninstall();
    errorsSeam_.Uninstall();
    if (callbackCookie_ >= 0)
        sharedMessageBox().DisconnectCallback(callbackCookie_);
    callbackCookie_ = -1;
}

void frmOperator::keyPressEvent(QKeyEvent* event)
{
    VbKey key = KeyOf(*event);
    Guarded("Form_KeyDown", [&key] { General::OperatorProcessKeyDown(key.keyCode, key.shift); });
    if (key.keyCode != 0)
        Form::keyPressEvent(event);
}

bool frmOperator::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress)
    {
        VbKey key = KeyOf(*static_cast<QKeyEvent*>(event));
        Guarded("Form_KeyDown",
                [&key] { General::OperatorProcessKeyDown(key.keyCode, key.shift); });
        if (key.keyCode == 0)
            return true;
    }
    const bool mouseEvent = event->type() == QEvent::MouseMove ||
                            event->type() == QEvent::MouseButtonPress ||
                            event->type() == QEvent::MouseButtonDblClick;
    if (watched == picMainDisplay && mouseEvent)
    {
        // Only mouse events are looked at as such (the display also gets paint events).
        const auto* mouse = static_cast<QMouseEvent*>(event);
        switch (event->type())
        {
        case QEvent::MouseMove:
            picMainDisplay_MouseMove(VbButton(mouse->button()), VbShift(mouse->modifiers()),
                                     static_cast<float>(mouse->position().x()),
                                     static_cast<float>(mouse->position().y()));
            break;
        case QEvent::MouseButtonPress:
            Guarded("picMainDisplay_MouseDown",
                    [this, mouse]
                    {
                        picMainDisplay_MouseDown(VbButton(mouse->button()),
                                                 VbShift(mouse->modifiers()),
                                                 static_cast<float>(mouse->position().x()),
                                                 static_cast<float>(mouse->position().y()));
                    });
            break;
        case QEvent::MouseButtonDblClick:
            Guarded("picMainDisplay_DblClick", [this] { picMainDisplay_DblClick(); });
            break;
        default:
            break;
        }
    }
    return Form::eventFilter(watched, event);
}

void frmOperator::SetSelectedReferencePlane(const QString& caption)
{
    SelectedReferencePlane->SetCaption(caption);
}

void frmOperator::SetBarcodePanel(const QString& caption)
{
    BarcodePanel->SetCaption(caption);
}

void frmOperator::SetProgressWidth(int twips)
{
    PlaceTwips(*theProgressBar, 0, 0, std::max(twips, 0), 375);
}

void frmOperator::ShowPLCEvent(const QString& text)
{
    lblPLCEvents->setText(text);
    lblPLCEvents->setVisible(true);
}

void frmOperator::ClearDepositPanel()
{
    ErrorCount->SetCaption(QString());
    for (Panel3D* field :
         {DepositName, DepositShape, DepositType, HeightMeasuredValue, AreaMeasuredValue,
          VolumeMeasuredValue, XMeasuredValue, YMeasuredValue, HeightMinThres, HeightMaxThres,
          AreaMinThres, AreaMaxThres, VolumeMinThres, VolumeMaxThres, XMinThres, XMaxThres,
          YMinThres, YMaxThres, BridgingMeasuredValue})
    {
        field->SetCaption(QString());
        field->SetBackColour(kButtonFace);
    }
}

void frmOperator::EnableDepositPanel(bool enabled)
{
    for (QWidget* control :
         std::initializer_list<QWidget*>{ErrorCount,          DepositName,
                                         DepositShape,        DepositType,
                                         HeightMeasuredValue, AreaMeasuredValue,
                                         VolumeMeasuredValue, XMeasuredValue,
                                         YMeasuredValue,      BridgingMeasuredValue,
                                         HeightMinThres,      HeightMaxThres,
                                         AreaMinThres,        AreaMaxThres,
                                         VolumeMinThres,      VolumeMaxThres,
                                         XMinThres,           XMaxThres,
                                         YMinThres,           YMaxThres,
                                         AreaLabel,           HeightLabel,
                                         VolumeLabel,         XOffsetLabel,
                                         YOffsetLabel,        BridgingLabel,
                                         MeasuredLabel,       LowerThresLabel,
                                         UpperThresLabel,     ErrorCountLabel,
                                         ShapeLabel,          DeviceTypeLabel,
                                         DepositLabel,        DepositResultsFrame})
        control->setEnabled(enabled);
}

void frmOperator::LoadFailList()
{
    QListWidget* list = FailList();
    if (!list)
        return;
    list->clear();
    OperatorClient client;
    const int maximum = client.MaxErrorsForDisplay();
    for (const OperatorClient::FailedLocation& failed : client.FailedLocations())
    {
        list->addItem(failed.location + QLatin1Char('\t') + failed.error);
        if (list->count() >= maximum)
            break;
    }
}

void frmOperator::ShowIdlePanel()
{
    ClearDepositPanel();
    for (QWidget* button : RunButtons())
        button->setEnabled(false);
    EnableDepositPanel(false);
    operatorInAOF = false;
}

void frmOperator::ProcessStateChange(int state, int cause)
{
    TraceScope trace("frmOperator::ProcessStateChange", Procedure::Sub,
                     "Entering with parameters (%, %)", state, cause);
    SetLoginEnabled(false);
    for (QWidget* button : {cmdBoardSelect, cmdViewCAD, cmdSkew})
        button->setEnabled(false);
    UnloadIfLoaded<frmCompInformation>();
    UnloadIfLoaded<frmPassthru>();
    const int noFidFail = OperatorClient().NoFidFailForOperators();
    SetProgressWidth(0);

    switch (state)
    {
    case kyvWaitingForBoard:
        if (inBareBoardTrainingWizard)
        {
            General::HandWaitingForBoardToWizard("frmOperator");
            break;
        }
        lblMachineStatys->setText(TextOrEmpty(General::MachineStateTextId(state, cause)));
        ClearDepositPanel();
        SetLoginEnabled(true);
        cmdBoardSelect->setEnabled(true);
        cmdViewCAD->setEnabled(true);
        cmdSkew->setEnabled(pyramidFileEnabled);
        for (QWidget* button : RunButtons())
            button->setEnabled(false);
        EnableDepositPanel(false);
        operatorInAOF = false;
        if (General::NotAfterFiducialFailure())
            GetInspectionResults();
        SetCaption();
        break;
    case kyvMachineInUse:
        boardToCount_ = true;
        // A new board: the list holds the failures of the board in the
        // machine, not those of the boards before it.
        if (QListWidget* list = FailList())
            list->clear();
        lblMachineStatys->setText(TextOrEmpty(General::MachineStateTextId(state, cause)));
        UnloadIfLoaded<frmFileSelect>();
        ProgressPanel->setVisible(true);
        ShowIdlePanel();
        SetCaption();
        break;
    case kyvErrorOnBoard:
        lblMachineStatys->setText(TextOrEmpty(General::MachineStateTextId(state, cause)));
        OperatorClient().SetSystemAlarm(1);
        if (cause == kyvActionOnFailure)
            ShowActionOnFailure();
        else if (cause == kyvFiducialError)
        {
            SetLoginEnabled(true);
            if (noFidFail != 0)
            {
                OperatorClient().WriteBlankRepFile();
                General::EndInspection();
            }
            else
                FormInstance<frmFidFailOperator>().ShowModeless(this);
            ShowIdlePanel();
        }
        else if (cause == kyvNoRefPlane)
        {
            SetLoginEnabled(true);
            if (NoRefPlaneDialogLink* dialog = SeamOf<NoRefPlaneDialogLink>().Find())
                dialog->ShowModeless(this);
            else
                TraceMissing("The no-reference-plane dialog");
        }
        break;
    case kyvEmergencyStop:
        lblMachineStatys->setText(TextOrEmpty(General::MachineStateTextId(state, cause)));
        break;
    case kyvPassThrough:
        lblMachineStatys->setText(TextOrEmpty(General::MachineStateTextId(state, cause)));
        FormInstance<frmPassthru>().ShowModeless(this);
        ShowIdlePanel();
        break;
    default:
        break;
    }

    DisplayInspectionResults(cause);
    LastResetString->SetCaption(runLastReset);
    processedState = {state, cause};
}

void frmOperator::ShowActionOnFailure()
{
    if (!General::GetUpdateErrorListSetting())
    {
        LoadFailList();
        const QListWidget* list = FailList();
        failedComponentCount = list ? list->count() : 0;
    }
    operatorDisplayMode = 3;
    OperatorNextError(operatorDisplayMode);
    displayViewMode = 2;
    DisplaySelectedError();
    operatorDisplayMode = 2;
    for (QWidget* button :
         {static_cast<QWidget*>(cmdFailBoard), static_cast<QWidget*>(bnDunselEjectBoard),
          static_cast<QWidget*>(cmdPassBoard), static_cast<QWidget*>(cmdImage),
          static_cast<QWidget*>(cmd2DView), static_cast<QWidget*>(cmdResults),
          static_cast<QWidget*>(cmdGlyptor), static_cast<QWidget*>(cmdViewCAD),
          static_cast<QWidget*>(cmdRefDesHistory)})
        button->setEnabled(true);
    cmdSkew->setEnabled(pyramidFileEnabled);
    cmdTypeHistory->setEnabled(pyramidFileEnabled);
    cmdFalseFail->setEnabled(operatorsMayMarkFails);
    cmdPassBoard->setVisible(passBoardButtonVisible);
    EnableDepositPanel(true);
    SetLoginEnabled(true);
    operatorInAOF = true;
}

} // namespace gui
