/*
 * Supplies scripted replacements for the links a board scan calls out to: results, CAD file pairs,
 * views, fiducials, paste calibration, classifiers and the inspection unit. Each one answers from
 * public fields that the test sets beforehand and keeps counts or lists of selected calls for
 * checking later. Where results come from a queue, one entry is used per call and a fixed value
 * follows once it is empty. Two hooks, one in the view processing and one in the unit's run, let a
 * test step in during the scan. Calls that do not matter to these tests have empty bodies or
 * constant answers.
 */
#pragma once
// Stand-ins for the subsystems around the board scan, recording what the
// scan asks of them (the scan tests' fixture installs them over a fresh scan
// context, board model, stage layer and older configuration).

#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/links/BoardUnitLink.h"
#include "engine/inspection/legacy/board/links/CadPairLink.h"
#include "engine/inspection/legacy/board/links/ClassifierLink.h"
#include "engine/inspection/legacy/board/links/PasteCalibrationLink.h"
#include "engine/inspection/legacy/board/links/ScanFiducialsLink.h"
#include "engine/inspection/legacy/board/links/ScanResultsLink.h"
#include "engine/inspection/legacy/board/links/ViewRoadLink.h"

#include "engine/board/BoardInfo.h"
#include "engine/board/legacy/geometry/PanelGeometry.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/legacy/OperatorScreen.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/machineio/legacy/DummyDriver.h"
#include "engine/machineio/legacy/XyCompat.h"
#include "engine/machineio/legacy/XyTable.h"
#include "tools/roadworld/TempDrives.h"

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace scan_test
{

struct FakeResults : ScanResultsLink
{
    // Empty until the test sets it, which the scan sees as having no current barcode.
    std::optional<std::string> barcode;
    std::map<int, int> answers; // event -> actions' answer
    std::vector<int> events;
    int marked = 0;
    int drawn = 0;
    int gemDumps = 0;
    int bad = 0;
    bool tooMany = false;

    std::optional<std::string> CurrentBarcode() override { return barcode; }
    std::optional<int> EventHasOccurred(int event) override
    {
        events.push_back(event);
        const auto it = answers.find(event);
        // An event without a scripted answer yields 0, not an empty optional, so a test lists just
        // the events that should change the course of the scan.
        return it == answers.end() ? 0 : it->second;
    }
    void MarkBoardBad() override { ++marked; }
    void DumpGemData() override { ++gemDumps; }
    void DrawResults(int) override { ++drawn; }
    bool TooManyFailures() override { return tooMany; }
    int BadCount() override { return bad; }
    // Always accepts with 1, whatever the argument, so board validation cannot be scripted through
    // this fake.
    std::optional<int> ValidateBoard(int) override { return 1; }
    void SetFilenameForInspectionReports() override {}
    void LoadCriticalErrors() override {}
    void SendGemEvent(int, const std::string&) override {}
    void ClearResultBuffer() override {}
    void SetResultHeader(const std::string&) override {}
    void ResetResultView() override {}
    int DisplaySpeedSetting() override { return 0; }
    void ResetBoardCount() override {}
};

struct FakeCadPair : CadPairLink
{
    bool fixedSequence = false;
    // Returned for every request alike; the sides asked for are kept in the loads list in call
    // order.
    int otherFileLoads = 1; // answer of GetAndLoadOtherCadFileOfPair
    std::vector<int> loads;

    bool CanSwitchFileInFixedSequence() override { return fixedSequence; }
    bool CanSwitchFileOnDualLane() override { return false; }
    int GetAndLoadOtherCadFileOfPair(int side) override
    {
        loads.push_back(side);
        return otherFileLoads;
    }
    int SwitchPlxFileBasedOnBarcodes() override { return 0; }
    void CheckAndLoadCorrectFile() override {}
    int OkToCheckBadPanels() override { return 0; }
    void PutLinePosition(int) override {}
};

struct FakeViewRoad : ViewRoadLink
{
    std::vector<int> table;     // the views table without its end marker
    // Consumed from the front, so a test that reuses the fake for a second scan has to refill it.
    std::deque<double> answers; // Process1View results in turn (0 when used up)
    std::vector<int> processed;
    // Has one entry for each one in the processed list, so the same index gives a view and the
    // position it was taken at.
    std::vector<std::pair<int, int>> tableAtProcess; // where the table stood
    int skipFiles = 0;
    std::function<void()> onProcess;

    bool Available() const override { return true; }
    double Process1View(int view, int, int) override
    {
        processed.push_back(view);
        // Runs before the position is read and before an answer is taken, so the hook can move the
        // table or queue a result and have it count for this very view.
        if (onProcess)
            onProcess();
        int x = 0;
        int y = 0;
        // Asks the stage layer for the position at this moment, which lets a test check that the
        // move came before the processing.
        get_xytable_position(&x, &y);
        tableAtProcess.emplace_back(x, y);
        if (answers.empty())
            return 0.0;
        const double r = answers.front();
        answers.pop_front();
        return r;
    }
    void SetAllViewsLightingRequirements() override {}
    void GenerateViewTable(int, int) override {}
    void GenerateViewTableFromKnownBadPanels(int) override {}
    int ViewFromTable(int i) override
    {
        // Any index outside the table gives -1, which serves as the end marker: with {4, 7}
        // stored, indexes 0 and 1 give 4 and 7, and index 2 gives -1.
        return i >= 0 && static_cast<size_t>(i) < table.size() ? table[static_cast<size_t>(i)] : -1;
    }
    void ClearSecondaryApplication() override {}
    void WriteSkipFile() override { ++skipFiles; }
    void SaveAllRowImages(int) override {}
    void ReadMultipartBarcodeLabel(int) override {}
    void CheckAlarm() override {}
    void DeleteCurrentErrorImages() override {}
    void SetNormalGain() override {}
    void SetNavigationView(int) override {}
    void ClearSavedImagelets() override {}
    void SleepSeconds(int) override {}
    void SleepMicroseconds(long long) override {}
};

struct FakeFiducials : ScanFiducialsLink
{
    std::deque<double> locations; // Halvaro2Fids results in turn (1000.0 when used up)
    int located = 0;
    std::vector<int> gotos;
    int firstFiducialMoves = 0;

    double Halvaro2Fids() override
    {
        // Counted even when the queue is empty, so the count shows attempts, not successes.
        ++located;
        if (locations.empty())
            return 1000.0;
        const double r = locations.front();
        locations.pop_front();
        return r;
    }
    int GotoFid(int n) override
    {
        gotos.push_back(n);
        // Echoes the requested number back, so each move appears to reach the fiducial that was
        // asked for.
        return n;
    }
    void GotoFirstFiducial() override { ++firstFiducialMoves; }
    void SetFiducialPanelOffset(int) override {}
    void SetFiducialAttemptCount(int) override {}
    // Both outputs are written, so the caller gets a defined zero correction and view positions
    // stay unshifted.
    void CorrectViewFiducial(int, int* cx, int* cy) override { *cx = *cy = 0; }
    void SetViewPanelFiducials(int) override {}
    int LocateAllFiducialsOnly(int) override { return 1; }
    int LocalFidPanels() override { return 0; }
    void PanelFiducialOffset(int* x, int* y) override { *x = *y = 0; }
};

struct FakePaste : PasteCalibrationLink
{
    std::vector<int> selected;
    // Set to an empty optional to script a selection that gives no answer; the panel is recorded
    // either way.
    std::optional<int> selectAnswer = 0;
    bool training = false;
    int statisticsStored = 0;
    std::optional<int> SelectForPanel(int panel) override
    {
        selected.push_back(panel);
        return selectAnswer;
    }
    bool InBareBoardTraining() override { return training; }
    void StoreFiducialStatistics() override { ++statisticsStored; }
    void LoadInspectionReportSettings() override {}
};

// Keeps no record at all; it only fills the link so that the calls have somewhere to go.
struct QuietClassifiers : ClassifierLink
{
    void BuildJointModelsLate() override {}
    void SetPadPairValues(int, int) override {}
};

struct FakeUnit : BoardUnitLink
{
    // Owned by the fake and handed out by address, so changes made by the test and by the scan
    // land in the same object, which must not outlive its use here.
    BoardInfo board;
    bool initialised = true;
    kyv::inspection::RunOutcome outcome = kyv::inspection::RunOutcome::Completed;
    int prepared = 0;
    std::vector<int> runs; // the selected panel of each run (older panel model)
    std::function<void()> onRun;

    bool IsInitialised() const override { return initialised; }
    BoardInfo* Board() override { return &board; }
    void PrepareResults() override { ++prepared; }
    kyv::inspection::RunOutcome InspectBoard(int, int) override
    {
        // The panel comes from the older model's global state, not from the arguments, and is
        // noted before the hook, so a hook that switches panels does not alter this entry.
        runs.push_back(get_current_panel());
        if (onRun)
            onRun();
        // Read after the hook, so the hook can choose a different outcome for the current run, for
        // example to stop on the second panel.
        return outcome;
    }
    std::optional<kyv::inspection::RunOutcome> InspectWithPasGenerator(int, int) override
    {
        // An empty optional means that this path did not produce an outcome; neither the run list
        // nor the hook is touched.
        return std::nullopt;
    }

    // n panels named "0".."n-1" of kind 1 with the panel-fiducials flag.
    void MakePanels(int n)
    {
        // Set on the board even when n is 0, whereas the flag on each panel is set in the loop.
        board.RealLocalFiducials = true;
        for (int i = 0; i < n; ++i)
        {
            // Appends without clearing, so a second call adds panels whose names start again at
            // "0"; call it once per board.
            board.Panels.emplace_back(std::to_string(i), -1, -1);
            board.Panels.back().HasLocalFiducials = 1;
        }
    }
};

} // namespace scan_test
