#pragma once
// The fiducial part of the older board scan's state: the settings of the
// older configuration that steer the location, where the location stands
// (panel, local-panel offset, last score, failure), the table-move
// differences and the per-panel match values. One scan thread owns it (the
// scan context holds it as a member); nothing here is read by other threads.
//
// Units: fiducial and board positions are microns, image positions
// hundredths of a pixel, measured board positions hundredths of a micron.

#include <array>
#include <atomic>
#include <functional>

inline constexpr int kMatchPanels = 16;
inline constexpr int kMatchSlots = 4;
inline constexpr int kFiducialImageWidth = 768;
inline constexpr int kFiducialImageHeight = 576;

// Settings of the older configuration, with their load-time values.
struct FiducialSettings
{
    int badCorrVal = 600;      // a score at or above it is accepted
    int fidSettleThresh = 200; // hundredths of a pixel
    int fidBoxX = 3000;        // search box size, microns
    int fidBoxY = 3000;
    int multiSnap = 3;
    int multiFidRetry = 0;    // 0 = off
    int fidControl = 0;       // 1: fiducial 2 not measured; 2 and more: 3 neither
    int autoFidAvailable = 0; // option bits
    int fidMoveControl = 5;   // bits of correct_fiducial_for_move_differences
    int viewOffsetFlags = 6;  // bits of apply_view_offset_corrections
    int secondMoveFlags = 5;
    int saveFiducialImages = 0; // 2-299: always; else below this score
    int doColour = 0;
    int monoFiducials = 0;
    int fast = 0;      // 0 full display, 1 reduced, 2 and more none
    int cLocalFid = 0; // local-fiducial panels, 0 = none
    int fiducialsNeeded = 1;
    int firstBoardOnly = 0;               // needed for the first board only
    int imageWidth = kFiducialImageWidth; // pixels
    int imageHeight = kFiducialImageHeight;
    int viewFieldX = 0; // XV, YV: view field sizes (microns)
    int viewFieldY = 0;
    int viewOffsetX = 0; // view_x_ofs, view_y_ofs
    int viewOffsetY = 0;
    int lineOffsetX = 0; // added to every fiducial move
    int lineOffsetY = 0;
    bool onAuto = false; // the machine runs on auto
};

// A flag that other threads read while the scan thread writes it. Copies
// take its value, so the whole state can be reset by assignment.
class SharedFlag
{
public:
    SharedFlag() = default;
    SharedFlag(const SharedFlag& other) : value_(other.value_.load()) {}
    SharedFlag& operator=(const SharedFlag& other)
    {
        value_.store(other.value_.load());
        return *this;
    }
    SharedFlag& operator=(bool value)
    {
        value_.store(value);
        return *this;
    }
    operator bool() const { return value_.load(); }

private:
    std::atomic<bool> value_{false};
};

struct SearchBox
{
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool set = false;
};

struct SavedFiducial
{
    int x = 0, y = 0;
};

// What the location asks of the scan that holds it. An empty hook means the
// scan has not given it: no abort state reads "running", no emergency
// recovery does nothing beyond the e-stop answer, and without the view road
// proc_local_fids_view refuses the view.
struct FiducialScanHooks
{
    std::function<int()> abortState;          // the scan's `aborted` (0 running)
    std::function<void()> emergencyAbort;     // recovery after an e-stop
    std::function<void()> prepareUnitResults; // the inspection unit's results
    // The 2-D view road of a local-fiducial view.
    std::function<void(int view)> showViewProgress;
    std::function<int(int view, int moveflag)> acquireViewImages;
    std::function<void(int row)> buildAllRowRecord;
    std::function<int(int row, int view, int k, int cmd)> processComponent;
    std::function<void()> clearSecondaryApplication;
};

struct FiducialScanState
{
    FiducialScanHooks hooks;
    FiducialSettings settings;

    int curPanel = 0;         // 0 = whole board
    int localPanelOffset = 0; // 4 times the selected local panel
    double fidCorrVal = 0.0;  // score of the last fiducial measured
    int fiducialFailure = 0;  // 0 none, else 1-3
    int fiducialAttemptCount = 0;
    int fiducialPanel = 0; // the panel whose fiducials were used last
    int fidFailContinued = 0;
    int atAView = 0; // view number, or minus the fiducial number
    SearchBox lastSearchBox;
    int cameraSkewMode = 0; // 0 or 1
    bool localFidsActive = false;
    // The local fiducials of the view in hand were found and give a centre.
    bool localFidsFound = false;
    SharedFlag fiducialsInspected; // read by other threads
    int boardsLocated = 0;         // boards counted as located
    int configGeneration = 0;      // the configuration read the settings follow
    bool opto22PendingFlag = false;

    int moveDx = 0; // table error after the last move, hundredths of a pixel
    int moveDy = 0;
    int viewCorrectionX = 0; // correct_view_fiducial: hundredths of a micron
    int viewCorrectionY = 0;
    int viewOffsetX = 0; // the correction truncated to whole hundreds
    int viewOffsetY = 0;
    int viewFidCorrectionX = 0; // get_view_fiducial_correction: pixels
    int viewFidCorrectionY = 0;

    std::array<std::array<double, kMatchSlots>, kMatchPanels> matchValues{};
    double orthogonality = 0.0;
    std::array<SavedFiducial, 4> savedFids{};
    bool colourOff = false; // mono fiducials switched colour off for the run
};
