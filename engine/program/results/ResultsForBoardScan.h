#pragma once
// The older results module as the board scan uses it: each board starts
// with an empty store named for it; while it runs the scan asks for its
// barcode, failure limit and counts; at its end ("draw and write the
// board's results") the module settles the verdict, publishes the board
// result once (the store's committed records, identity, summary and
// verdict, with the board description of the inspection unit) to every
// subscriber installed at start-up, and writes the board's files from it.

#include "engine/inspection/legacy/board/links/ScanResultsLink.h"

class CResultsSummary;
class ResultsStore;

namespace kyv::results
{
class BoardResultPublisher;
class ResultsModule;
} // namespace kyv::results

// What the board scan's results are made from and handed to.
struct BoardScanResultsServices
{
    kyv::results::BoardResultPublisher& publisher;
    const CResultsSummary& summary;
    // The older results module whose counts the scan reads.
    kyv::results::ResultsModule& module;
    // The store the board's records are in; none: the engine's store at the
    // time of each call (the frame's start-up makes it).
    const ResultsStore* store = nullptr;
};

class ResultsForBoardScan : public ScanResultsLink
{
public:
    explicit ResultsForBoardScan(BoardScanResultsServices services) : services_(services) {}

    std::optional<std::string> CurrentBarcode() override;
    // The configured event actions' answer.
    std::optional<int> EventHasOccurred(int event) override;
    void MarkBoardBad() override;
    int CheckAutoplimbBarcodes() override;
    // The customer host's answer for the board.
    std::optional<int> ValidateBoard(int mode) override;
    void LoadCriticalErrors() override;
    // The SECS/GEM link's share of the scan.
    void DumpGemData() override;
    void SendGemEvent(int event, const std::string& text) override;
    void ClearGemCommandFlags() override;
    bool HostStopRequested() override;
    bool HostControlActive() override;
    void ClearResultBuffer() override;
    void SetResultHeader(const std::string& text) override;
    void ResetResultView() override;
    // The end of the board, published exactly once (logged and nothing
    // published without a results store).
    // The report settings the board's file names follow (absolute
    // measurements go to the reports' "abs" folder), read before the board
    // as the unit reads them before each panel.
    void SetFilenameForInspectionReports() override;
    void DrawResults(int view) override;
    bool TooManyFailures() override;
    int BadCount() override;
    int DisplaySpeedSetting() override;
    bool BoardMarkedBad() override;
    void ResetBoardCount() override;

private:
    BoardScanResultsServices services_;
};
