#pragma once
// The state of the older results module: report numbering, board counters
// and verdict, the location passes' counters, acceptance criteria, board
// barcodes and panels, the false-fail ring and the board options. Plain data;
// ResultsModule holds the engine's one copy under its lock.

#include "engine/board/BoardElements.h"
#include "engine/results/board/BoardResult.h"

#include <array>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kyv::results
{

// A report number runs 1 .. maximum; the counter counts the boards dumped.
struct ReportNumbering
{
    int counter = 0;
    bool restored = false;
    std::string currentReportName = "rep/zqx001.rep";
    struct LastReport
    {
        std::string name;
        std::string date;
    };
    // The last report of conveyor lines 0 and 1.
    std::array<LastReport, 2> lastReports;
    bool blankReportPending = false;
};

struct BoardCounters
{
    int boardCount = 1;
    bool holdBoardCount = false;
    int failedBoards = 0;
    int passedBoards = 0;
    int pageCount = 0;
    int cpkBoards = 0;
    // 0 after mark_board_bad, 1 after force_board_pass, 2 after a board line.
    int boardLogMarker = 2;
    bool tooBad = false;
    long long diskSpaceMb = 0;
    int dumpDurationMs = 0;
    // The display-speed setting (sticky fast) and the board's fast flag.
    int stickyFast = 0;
    int fastFlag = 0;
    // The board line the scan's preparation wrote.
    std::string resultHeader;
    // Each result record dumped during an older-path inspect-all run.
    bool resultsDump = false;
    int lastBads = 0;
    bool inActionOnFailure = false;
    bool errorTailStarted = false;
    int multiBoardMode = 0;
    // The board-run counters of the eleven defect texts, and this board's
    // share of them.
    std::array<int, 11> defectCounters{};
    int boardDefects = 0;
    int badShare = 0;
    double stencilSkew = 0.0;
    // Classifier training phases and the reports that mark them.
    int lastTrainingMode = 0;
    int goodTrainingStart = 0;
    int badTrainingStart = 0;
    int badTrainingEnd = 0;
};

struct BoardVerdict
{
    int badItems = 0;
    int passCount = 0;
    int failures = 0;
    int failuresForSummary = 0;
    int boardBadByCategory = 0;
    bool forcePass = false;
};

// A parent of reference pads and their summed offsets.
struct ParentOffsets
{
    std::string parent;
    int sumX = 0;
    int sumY = 0;
    int sumFlags = 0;
    int children = 0;
};

struct LocationPasses
{
    // cur_row: the board's location results (also the row being viewed).
    int rowCount = 0;
    int currentView = 0;
    int lastView = 0;
    int combinedStart = 0;
    int combinedEnd = 0;
    int resultsOff = 0;
    std::vector<ParentOffsets> parentOffsets;
    // The error navigation.
    int visited = 0;
    int cursor = 0;
    int cursorEnd = 0;
    std::string currentName;
    int currentFlags = 0;
};

struct CriteriaEntry
{
    int kind = 0; // 1 device type, 2 part number, 3 designator
    std::string pattern;
    int mask = 0; // 0: every bit
};

struct AcceptanceCriteria
{
    // The configuration generation at which criteria were switched off for
    // want of a file; -1 while they follow the configuration.
    int disabledAtGeneration = -1;
    std::string loadedName;
    std::vector<CriteriaEntry> entries;
};

struct PanelTally
{
    int seen = 0;
    int failed = 0;
    int failedForTest = 0;
};

inline constexpr int kPanelNumbers = 256;
inline constexpr int kMaxBarcodes = 32;
inline constexpr int kBarcodeRoom = 256;

struct MultiBarcodeSettings
{
    int mode = 0;
    int loadInReverse = 0;
    int countIncrement = 0;
    int countOffset = 0;
    std::string countMask = "nnnnnnnnnnnnnnnnn";
    int blockSkip = 0;
};

struct BoardBarcodes
{
    std::string current = "BarCode";
    std::vector<std::string> panelBarcodes = std::vector<std::string>(1);
    int expectedBarcodes = 1;
    int expectedPanels = 0;
    int selectedLine = 0;
    int maxMappedLine = 0;
    std::array<int, 4> lineMap{0, 1, 2, 3};
    int mappedLine = 0;
    std::array<std::string, 4> lastGood{"BarCode", "BarCode", "BarCode", "BarCode"};
    MultiBarcodeSettings multi;
    int resultOptionFlag = 0;
    int requiredBarcode = 0;
    int hasBarcode = 0;
    // A read barcode starts the conveyor-width adjustment (set at start-up).
    bool triggersAwa = false;
    // Panel range set for the inspection and the live one the tallies widen.
    int minPanel = 0;
    int maxPanel = 0;
    int liveMinPanel = 0;
    int liveMaxPanel = 0;
    std::array<PanelTally, kPanelNumbers> tallies{};
    int badPanelThreshold = 0;
    std::vector<std::string> badBarcodes;
    int badBarcodeCount = -1; // -1: not loaded
    int repairMode = 0;
};

struct FalseFailEntry
{
    std::string barcode;
    std::string name;
    std::string date;
};

inline constexpr int kFalseFailRing = 64;
inline constexpr long long kFalseFailLogMissing = -9999999;

struct FalseFailRing
{
    std::array<FalseFailEntry, kFalseFailRing> entries;
    int count = 0;
    long long rememberedSize = kFalseFailLogMissing;
    int falseLogFailures = 0;
};

struct BoardOptions
{
    int messageLevel = 0;
    int resultsLogging = 1;
    int maxAllowedErrors = 30;
    int fiducialThreshold = 0;
};

struct RecurringErrors
{
    int period = 0;
    bool pending = false;
};

// One component's position difference ("difference_deltas.txt").
struct PositionDifference
{
    std::string name; // at most 19 characters
    int scaledX = 0;
    int scaledY = 0;
    int rawX = 0;
    int rawY = 0;
};

struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Publishes a board once its verdict is settled.
using BoardPublisher = std::function<void(const BoardOutcome&)>;

struct EndOfBoardHold
{
    // Set for the length of draw_results; none: nothing is published there.
    BoardPublisher publish;
    // The board published last with its verdict settled, as the outputs'
    // subscriber (BoardResultForOutputs) was handed it: the value its files
    // and GEM report are written from, kept until the next board starts.
    BoardResultPtr settled;
};

// The board description the older code reads (its CAD views, the names of
// its results): published by each placement load of the older road, and the
// one the committed records were last linked to with the locations of the
// pieces of split components made for them, kept while they point into them.
struct OlderCodeDescription
{
    std::shared_ptr<const BoardInfo> published;
    std::shared_ptr<const BoardInfo> linked;
    std::shared_ptr<const std::deque<Location>> pieces;
};

struct ResultsModuleState
{
    ReportNumbering numbering;
    BoardCounters counters;
    BoardVerdict verdict;
    LocationPasses locations;
    AcceptanceCriteria criteria;
    BoardBarcodes barcodes;
    FalseFailRing falseFails;
    BoardOptions options;
    RecurringErrors recurring;
    std::vector<PositionDifference> differences;
    EndOfBoardHold endOfBoard;
    OlderCodeDescription olderDescription;
    // log\RepFileMissingLog.log, kept open from its first use.
    bool missingLogTried = false;
    std::unique_ptr<std::FILE, FileCloser> missingLog;
};

} // namespace kyv::results
