#pragma once
// What the board scan answers to the code below it: the board code's
// questions of the inspection run (topside, local fiducials, the last
// fiducial panel) and the automatic board cycle's (inspect the board, its
// fiducial failure, abort state, bad barcode, finished events). The engine
// holds one of these for its life; the handles remove the links with it.

#include "engine/inspection/legacy/board/links/BoardUnitLink.h"

#include "engine/board/links/InspectionRunLink.h"
#include "engine/inspection/links/UnitLinks.h"
#include "engine/machineio/links/BoardCycleLinks.h"
#include "engine/machineio/links/NeighbourLinks.h"
#include "engine/results/links/OlderInspectionLink.h"

class BoardScanRunLink : public InspectionRunLink
{
public:
    std::optional<int> SetTopside(int flag) override;
    std::optional<bool> LocalFiducialsActive() override;
    std::optional<int> LastFiducialPanel() override;
    std::optional<int> LocalFiducialCount() override;
    // The board fiducial file's search area.
    std::optional<std::pair<int, int>> FidSearchHalfWindow() override;
    std::optional<int> RequestRedoLighting() override;
    std::optional<int> SetAllViewsLightingRequirements() override;
    std::optional<int> WriteViewList(const std::string& path) override;
    // The view generation's merging of small views, written back to the
    // view file and re-centred when the pass's option asks.
    std::optional<int> MergeSmallViews(int pass, int option) override;
    std::optional<int> Do1Fid(int x1, int y1, int x2, int y2, int outputs[4], int a, int b,
                              int c) override;
    // The board's fiducial file hands its template, threshold and teach
    // moves to the fiducial location.
    std::optional<int> SetEllipseParms(const std::array<int, 12>& values) override;
    std::optional<int> PrepareFiducialCorrelation() override;
    std::optional<int> SetFidCorrVal(int value) override;
    std::optional<int> FidCorrVal() override;
    std::optional<int> GotoFid(int fiducial) override;
    std::optional<int> SaveFiducialImage(int fiducial, int score) override;
    std::optional<int> LoadDefaultBoard() override;
    std::optional<int> SetInspectionMode(int mode) override;
    // The board load's steps (ScanBoardLoadLinks.cpp).
    std::optional<int> RefreshViewCount() override;
    std::optional<int> SaveFiducialPositions() override;
    std::optional<int> LoadTypeOffsets() override;
    std::optional<int> ClearOmitList() override;
    std::optional<int> GotoFiducialOfPanel(int n, int panel) override;
    std::optional<int> SetMaximumViews(int views) override;
    // The older view road's alternative types, current component and
    // known-bad panels.
    std::optional<int> LoadAlternativeTypes() override;
    std::optional<int> LoadTypeThresholds() override;
    std::optional<int> LoadColourPresenceTables() override;
    std::optional<int> LoadLeadPadFiles(const std::string& boardFile) override;
    std::optional<std::string> AlternativeTypesFileName() override;
    std::optional<int> DeleteAlternative(const std::string& type) override;
    std::optional<int> FindPrimaryAlternative(const std::string& type) override;
    std::optional<bool> IsInAlternativeTable(const std::string& type) override;
    std::optional<int> SetCurrentComponentType(const std::string& type) override;
    bool SetBoardBadPanels(const std::vector<int>& flags, int checked) override;
    std::optional<int> FormatBadPanelText(char* buffer, int size) override;
    std::optional<bool> FindSkipEntry(const std::string& name) override;
    std::optional<int> ReloadSkipFile() override;
    // The colour tables follow the component library's type edits.
    std::optional<int> CopyColourLut(const std::string& from, const std::string& to) override;
    std::optional<int> RenameColourLut(const std::string& from, const std::string& to) override;
    std::optional<int> DeleteColourLut(const std::string& type) override;
    // The free-floating polarity boxes: which names are boxes, their sizes
    // for the view generation, their creation when a component is split.
    std::optional<bool> IsFfpComponent(const std::string& name) override;
    std::optional<int> FfpComponentSize(const std::string& name, int angle, int* w,
                                        int* h) override;
    std::optional<int> SetupFreeFloatingPolarity(const std::string& name) override;

    // The device navigation, the viewport, the board line's offset, the
    // camera gains and view offsets, and the host-aware wait.
    std::optional<int> SetViewportByMode(int mode) override;
    // The fiducial editor's view to display.
    std::optional<int> GotoView(int view) override;
    std::optional<int> AddBoardOffset(int* x, int* y) override;
    void SleepSeconds(int seconds) override;
    std::optional<std::string> GetNextComponentName() override;
    std::optional<std::string> CurrentComponentName() override;
    std::optional<int> GotoDevice(const std::string& name, int inspect) override;
    std::optional<int> ReshiftRow(const std::string& name, int x, int y, int dx, int dy) override;
    std::optional<int> TestNewPartType(const std::string& type, int show, int retryErrors) override;
    std::optional<int> GotoDeviceOrType(const std::string& text, int kind,
                                        int useGotoView) override;
    std::optional<int> InspectComponentNow(const std::string& component) override;
    std::optional<int> SetBoardViewOfs(int x, int y) override;
    std::optional<std::string> InspectionGainLines() override;
    std::optional<int> ParseGainLine(const std::string& line) override;
    std::optional<int> ReloadInspectionGains() override;

    // The component type editor's facts, moves and inspections.
    std::optional<TypeEditorFacts> EditorFacts() override;
    std::optional<int> InspectCurrentComponent() override;
    std::optional<int> GotoPreviousOfType(const std::string& type) override;
    std::optional<int> NextAlternativeType() override;
    std::optional<int> NextPartialRow() override;
    std::optional<int> InspectLargeComponent(int moveFlag) override;
    std::optional<int> PrepareFfpBoxes(const std::string& component) override;
    std::optional<int> WriteSkipFile() override;
    std::optional<int> ColourScreenCommand(int code, const std::string& type) override;

    // The component type editor's display and image calls: the zoom onto
    // the current component, the redraw of the last box, the saved image
    // shown again, the image saved, the alternative types marked again.
    std::optional<ComponentZoomPlan> ZoomPlanForComponent() override;
    std::optional<int> ZoomDisplay(int steps, int x, int y) override;
    std::optional<int> RedrawDisplay() override;
    std::optional<int> ShowSavedComponentImage() override;
    std::optional<int> SaveComponentImage() override;
    std::optional<int> MarkAlternativesWithOffsets() override;
};

class BoardCycleTimes : public InspectionTimesLink
{
public:
    std::optional<int> InspectionCycleTime() override;
};

class BoardCycleRunLink : public BoardInspectionRunLink
{
public:
    std::optional<int> InspectBoard() override;
    bool FiducialFailure() override;
    int AbortState() override;
    bool AbortedForBadBarcode() override;
    void SendInspectionFinishedEvents() override;
};

// The engine's inspection unit as the older board code uses it.
class EngineUnitForBoard : public BoardUnitLink
{
public:
    bool Present() const override;
    bool IsInitialised() const override;
    BoardInfo* Board() override;
    void PrepareResults() override;
    kyv::inspection::RunOutcome InspectBoard(int panel, int mode) override;
    void AbortRun() override;
    // No PAS plan generator is built yet.
    std::optional<kyv::inspection::RunOutcome> InspectWithPasGenerator(int panel,
                                                                       int mode) override;
};

// What the inspection unit asks of the older board code.
class OlderCodeForUnit : public UnitOlderCodeLink
{
public:
    void SetFidsInspected(int value) override;
    void EnableForcedHome() override;
    // A new board's load: the fiducials' grey statistics start again.
    void SetNewBoardFlag(int value) override;
    void SetLegacyPanelTransform(int panel) override;
    void SetKnownBadPanelsMode(int flag) override;
    // The repeatability study's accuracy-reference flag.
    void SetRrAccuracyReference(int value) override;
    // The panel range of the board the loader read, for the results.
    void SetMinAndMaxPanels(int first, int last) override;
};

// What the older results module asks of the board scan: the board's date
// and cycle time, its abort and inspection modes, a fiducial failure it went
// on after.
class ScanForResults : public OlderInspectionLink
{
public:
    std::string BoardDateTimeText(int kind) override;
    void SetBoardDateTimeNow() override;
    int CycleTime() override;
    int AbortState() override;
    int InspectionMode() override;
    bool FiducialFailContinued() override;
    // The older view road's error names and classification.
    std::string ErrorName(int flags, const std::string& type) override;
    std::string ErrorMaskText(int flags, const std::string& type) override;
    int ClassifyCombined(const std::string& parent, const std::string& type,
                         const int values[6]) override;

    // The centre between fiducials 1 and 2; the single-component
    // repeatability test's mode; whether a CAD row is a whole, reported
    // component.
    std::optional<std::pair<int, int>> FiducialPairCentre() override;
    int RepeatabilityTestMode() override;
    bool RowIsReportedComponent(int row) override;

    // The CAD rows, the current component and the skew unit.
    void PutNameAndTypeToRow(int row, const std::string& name, const std::string& type,
                             int orientation) override;
    std::optional<std::string> CadRowName(int row) override;
    std::string CurrentComponentName() override;
    int RowAspect(int row) override;
    int SkewAngle(int difference, int span) override;
    // The result charts' inputs: the mode letter ('p' while the machine
    // is in its paste application), whether the board's views mix lighting
    // kinds, the current device type's name.
    char CurrentModeLetter() override;
    bool MixedLightingViews() override;
    std::string CurrentDeviceTypeName() override;
    // The free-floating polarity boxes' decision (legacy/polarity).
    int EvaluateFfpPolarity(int g, int r1, int r2, int r3, const std::string& type, int record,
                            int* skew) override;

    // The placement (pyramid) statistics of each board and their report.
    void AddPyramidRecord(const PyramidRecord& record) override;
    void AccumulatePyramidData(double x, double y, double angle) override;
    void SavePyramidReport(int boardCount) override;

    // The operator's second look at the current location, on the calling
    // thread (the board waits for the operator meanwhile).
    void SetLightsAndSnapCurrent() override;
    void InspectCurrentComponent() override;
    void InspectCurrentBox() override;
    void CentreDisplayOn(int x, int y) override;
    void ClearSecondaryLighting() override;

    // The error navigation's view moves.
    void ShowFailure(int view, int row, int x) override;
    void ReturnToStart() override;
    // The results' omit of a row in every panel.
    void OmitRowInAllPanels(int row) override;

    // A repeatability pass inspects the board as the board entry does: the
    // two fiducials located (their score), the threshold the board's
    // fiducial file set, the views scanned with the board's command type.
    // Each binds the scan context to the calling thread while it runs.
    int LocateTwoFiducials() override;
    int FiducialCorrelationThreshold() override;
    int ScanViews() override;
};

// The device navigation's table moves are the view commands' while the
// engine runs.
struct ViewMovesInstalled
{
    ViewMovesInstalled();
    ~ViewMovesInstalled();
    ViewMovesInstalled(const ViewMovesInstalled&) = delete;
    ViewMovesInstalled& operator=(const ViewMovesInstalled&) = delete;
};

struct BoardScanLinks
{
    BoardScanRunLink run;
    BoardCycleRunLink cycle;
    BoardCycleTimes times;
    EngineUnitForBoard unit;
    OlderCodeForUnit olderCode;
    ScanForResults results;
    LinkInstallation<InspectionRunLink> runInstalled = install_inspection_run_link(run);
    LinkInstallation<BoardInspectionRunLink> cycleInstalled =
        install_board_inspection_run_link(cycle);
    LinkInstallation<InspectionTimesLink> timesInstalled = install_inspection_times_link(times);
    LinkInstallation<BoardUnitLink> unitInstalled = install_board_unit_link(unit);
    LinkInstallation<UnitOlderCodeLink> olderCodeInstalled =
        install_unit_older_code_link(olderCode);
    LinkInstallation<OlderInspectionLink> resultsInstalled = install_older_inspection_link(results);
    ViewMovesInstalled viewMoves;
};
