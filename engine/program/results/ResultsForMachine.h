#pragma once
// The older results module's answers to the machine I/O and the board
// requests: the OPTO22 board cycle's bad items and result writing, the
// machine status's board count and results-writing mode, the inspect-all
// request's result switches; and the machine I/O's answers to the results
// (the automatic board cycle writes a board's results itself) and to the
// inspectors (a passed location counts the board as inspected, for the good
// or bad signal to the line).

#include "engine/cominterfaces/kt4/links/BoardRequestLinks.h"
#include "engine/inspection/links/InspectorLinks.h"
#include "engine/machineio/links/BoardCycleLinks.h"
#include "engine/machineio/links/NeighbourLinks.h"
#include "engine/results/links/BarcodeMachineLink.h"
#include "engine/results/links/ResultsMachineLink.h"

namespace kyv::results
{
class LatestBoardResult;
}

class BoardResultsForOpto22 : public BoardResultsLink
{
public:
    int BadItems() override;
    void DumpResultsData() override;
    // The board's report to the SECS/GEM host at its release.
    void SendGemBoardResults() override;
};

class BoardCountForMachine : public BoardCountLink
{
public:
    std::optional<int> BoardCount() override;
    // The results logging of the board options.
    void SetResultsWritingMode(int mode) override;
};

// The inspect-all request's switches of the results and the repeatability
// requests; the inspect-all lists of the board that ended, from the board
// result published last while the store still holds it.
class BoardRequestsForEngine : public BoardRequestLinks
{
public:
    explicit BoardRequestsForEngine(const kyv::results::LatestBoardResult& lastBoard)
        : lastBoard_(lastBoard)
    {
    }
    // A unit run: the report's offsets are the unit's.
    std::optional<bool> OffsetReportUnitRun() override;
    // The interactive repeatability test on the request's worker thread.
    void RunRRTest(int iterations) override;
    // The scripted study on the request's worker thread.
    void RRStudyFromFiles(const std::string& scriptFile) override;
    void SetResultsDump(bool on) override;
    // An inspect-all run draws as the type editor does.
    void SetDatabaseEditor(bool on) override;
    // An inspect-all run locates no fiducial: the board scan's needed flag.
    void SetFiducialLocation(bool on) override;
    void InspectAllLists(InspectAllResults& lists) override;

private:
    const kyv::results::LatestBoardResult& lastBoard_;
};

class MachineForResults : public ResultsMachineLink
{
public:
    bool AutoRunInputOn() override;
    bool BoardInspectedNormally() override;
};

class ViewCountForMachine : public ViewCountLink
{
public:
    void NoteViewInspected() override;
};

// The serial barcode reader's machine I/O: output 27, the good-barcode
// pulses and the barcode-triggered width adjustment, on the engine's machine
// I/O device.
class BarcodeMachineForReader : public BarcodeMachineLink
{
public:
    std::optional<bool> WaitingForGoodBarcode() override;
    bool PulseOutput(int output, int milliseconds) override;
    bool ScheduleAWAMove(const std::string& barcode, int rail) override;
    bool InitialiseBarcodeTriggeredAWA() override;
};
