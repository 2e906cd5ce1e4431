#pragma once
// The older board scan's state, gathered in one context the engine owns: the
// board entry's flags and times, the scan flags and counters, the known-bad
// panel table and the fiducial state. One scan thread works on it at a time
// (the asynchronous-request worker that runs the board); the few fields that
// other threads read or set between or during boards (the abort state and
// quit flag, the fiducials-inspected flag of the fiducial state, the
// bad-barcode and pass-through flags) are atomic. A kill leaves the scan by
// the control object's wait outcome: the scopes below release what they hold
// on the way out.

#include "engine/image/display/ImagePlanes.h"
#include "engine/inspection/legacy/barcodes/BarcodeState.h"
#include "engine/inspection/legacy/correlation/FiducialCorrelation.h"
#include "engine/inspection/legacy/fiducials/FiducialScanState.h"
#include "engine/inspection/legacy/views/ViewLightingState.h"
#include "engine/inspection/legacy/views/ViewRoadState.h"

#include <array>
#include <atomic>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>

inline constexpr int kKnownBadEntries = 1000; // panel numbers 0-999, as a client marks them
inline constexpr int kErrorHistoryBoards = 512;

// Board entry (one board request at a time).
struct BoardEntryState
{
    int topside = 1;
    std::array<std::string, 2> topsideBarcodes; // slot = topside when that side ran
    int lastDualLaneFile = -1;
    std::atomic<int> badBarcode{0};
    std::atomic<int> passThroughRequested{0}; // asked by the automatic board cycle
    int barcodeAccepted = 0;
    int imageTotalSaveCount = 0;
    std::atomic<int> wantTotalSave{0}; // set by the bus, read by the inspection threads
    int inBoard = 0;
    std::time_t inspectionStartTime = 0;
    long cachedCycleTime = 0;
    long previousCycleTime = 21;
    std::string boardDateTimeText = "31-Dec-1999 23:59:59";
};

// The view scan's flags and counters.
struct ScanFlags
{
    std::atomic<int> aborted{0}; // 0 running, 1 aborted, 2 after an emergency stop
    std::atomic<int> quitRr{0};  // set by a stop from another request
    int exitCount = 0;
    int inInspect = 0;
    int scanStarted = 0;
    int viewsInspected = 0;
    int lastErrorSaved = 0;
    int fileNumber = 0;
    int failedComponents = 0;
    int currentRow = 0;
    int rowz = 0;
    int currentPanel = 0;
    int needsRedoLighting = 0;
    int cmdType = 5;
    int inspectMode = 1; // 3: fiducials only
    int multiSnap = 3;
    int tdelay = 0;
    int asynchAcquire = 0;
    int multiTimeDelay = 0;
    int resultHeader = 0;
    int fast = 0; // display speed of the board
    std::array<unsigned char, kErrorHistoryBoards> errorsSavedHistory{};
};

// Known bad panels of the board and the inspection-unit panel loop's state.
struct PanelState
{
    int modeKnownPanels = 1;
    int knownBadPanelsMode = 0;
    std::array<int, kKnownBadEntries> knownBad{}; // non-zero: panel bad
    int maxBadPanels = 0;
    int badPanelsThreshold = 100;
    int unitPathAbort = 0;
    bool forcedHome = false;
    int forcedHomeCounter = 0; // 0-50
    int endSkip = 0;
};

class ScanContext
{
public:
    BoardEntryState entry;
    ScanFlags scan;
    PanelState panels;
    FiducialScanState fiducials;
    // The fiducial template correlation: template, score cache, last
    // neighbourhood and search parameters (its template lives for the run).
    FiducialCorrelation correlation;
    // The views' lighting records and the current view's image needs.
    ViewLightingState lighting;
    // The older view road: views table, current component, dispatch.
    ViewRoadState road;
    // The board's barcode labels: split labels' parts, decoder, last box.
    BarcodeLabelState barcodes;

    // The thread that runs the current board; other threads only read the
    // atomic fields.
    bool OnScanThread() const;
    // A thread runs a board now.
    bool ScanRunning() const { return owner_.load() != std::thread::id{}; }
    ScanContext();
    // Everything back to its load-time value (the engine's start, tests).
    void Reset();

private:
    friend class ScanThreadClaim;
    std::atomic<std::thread::id> owner_{};
};

// The engine's one scan context.
ScanContext& scan_context();
// The known-bad panels (PanelState::knownBad) are set by the bus while a
// board runs and read by its run: both hold this lock. The thread that
// holds it may take it again.
[[nodiscard]] std::unique_lock<std::recursive_mutex> lock_known_bad_panels();

// Binds the scan context to the calling thread for one board; the previous
// owner returns when the claim goes (also when a kill unwinds the board).
class ScanThreadClaim
{
public:
    explicit ScanThreadClaim(ScanContext& context);
    ~ScanThreadClaim();
    ScanThreadClaim(const ScanThreadClaim&) = delete;
    ScanThreadClaim& operator=(const ScanThreadClaim&) = delete;

private:
    ScanContext& context_;
    std::thread::id previous_;
};

// Points the current image (vram) at another plane and always restores it.
class ScopedCurrentImage
{
public:
    explicit ScopedCurrentImage(unsigned char* plane) : saved_(vram) { vram = plane; }
    ~ScopedCurrentImage() { vram = saved_; }
    ScopedCurrentImage(const ScopedCurrentImage&) = delete;
    ScopedCurrentImage& operator=(const ScopedCurrentImage&) = delete;

private:
    unsigned char* saved_;
};
