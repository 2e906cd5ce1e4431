#pragma once
// The older results module's answers to the code below it: the board code's
// report number, barcode settings, panel range, barcode placement, history
// slots and board-map colours; the conveyor lane of the CAD pair; the
// inspection's report number; the fiducial location's disk space and host
// barcode; the control code's current result row, rework move and the
// display's direct drawing while the machine is in use.

#include "engine/board/links/ResultsLink.h"
#include "engine/frame/links/ControlLinks.h"
#include "engine/inspection/legacy/board/links/CadPairLink.h"
#include "engine/inspection/links/FiducialRunLink.h"
#include "engine/inspection/links/InspectorLinks.h"

class ResultsForBoardCode : public ResultsLink
{
public:
    // A row has a duplicate result when two committed records name it.
    std::optional<bool> HasDuplicateResult(const std::string& rowName) override;
    // Every row's result is drawn in the result colour "M".
    std::optional<char> ResultColourCode(int row, int mode) override;
    std::optional<int> ReportFileNumber() override;
    // The replayed run is the frame's scale index and name, which the
    // off-line station's choice of a saved image set sets.
    std::optional<ReplayRun> ReplayRunState() override;
    std::optional<int> MultiBarcodeMode() override;
    std::optional<int> NoBarcodeOnBlockSkip() override;
    std::optional<int> MinPanel() override;
    std::optional<int> MaxPanel() override;
    std::optional<int> CurrentLineEntry() override;
    std::optional<int> BarcodeSlotForLine(int line, int position) override;
    bool InsertBarcode(int slot, int position, const std::string& text) override;
    std::optional<int> PlaceBarcodeData() override;
    // The inspection reports' board layouts.
    std::optional<bool> IsBoardLayoutWriterActive() override;
    std::optional<int> FindBoardCadFile() override;
    std::optional<int> SetXMLCadFile(const std::string& boardFileName) override;
    void SetReportBoardLayout(const std::string& cadName) override;
    const char* PartnerBoard(const char* board) override;
    std::optional<int> CurrentTriggerMode() override;
    std::optional<int> BlockSkipsCount() override;
    void SelectDualFilePair(const char* viewFile) override;
    void InitViewBoxBuffer() override;
    void LoadBoardDescriptionForOlderCode(const std::string& placementFile) override;
};

// The board's conveyor line is the lane of a dual-lane pair.
class ResultsLaneForCadPair : public CadPairLink
{
public:
    int CurrentLane() override;
};

class ReportNumberForEngine : public ReportNumberLink
{
public:
    std::optional<int> ReportFileNumber() override;
};

// The fiducial location's questions; the results answer theirs.
class FiducialRunForEngine : public FiducialRunLink
{
public:
    std::optional<int> DiskSpaceAvailable() override;
    std::optional<std::string> HostBoardBarcode() override;
    // While the intensity setting of data/config.txt is non-zero.
    bool IntensityCalibrationActive() override;
    // The reference planes: the board's settings switch them on, and the
    // grey statistics round each found fiducial recognise its vendor.
    bool ReferencePlaneEnabled() override;
    void AccumulateFiducialGreyStatistics(int x1, int y1, int x2, int y2, int cx, int cy,
                                          int fid) override;
    void ResetFiducialGreyStatistics() override;
    // The board's barcode labels: no split label's parts from the last board.
    void MultiPartBarcodeInit() override;
    // The green or white program by the background round fiducial 1.
    std::optional<int> HandleBlackWhiteFiles(int x1, int y1, int x2, int y2) override;
};

// The control code's services; the results answer their row.
class ControlServicesForEngine : public ControlServicesLink
{
public:
    int CurrentResultRow() override;
    // The configured event actions (action on failure, the barcode reader).
    int SendEngineEvent(int code) override;
    // The command file, polled by the machine watcher.
    int PollCommandFile() override;
    // A board sent to rework: the table goes to the board's first fiducial.
    void GotoFirstFiducial() override;
    // The machine in use and back: the bitmap of the display the engine
    // shows switches to direct drawing and back.
    void SetDirectDraw(bool on) override;
};
