/*
 * Locates a panel by up to three fiducials and builds the transform from nominal to measured
 * positions, or measures the squareness of the three marks instead. real_halvaro_2_fids runs the
 * steps in the order entry 1, entry 3, entry 2, and each step moves, snaps, measures and asks the
 * operator when the score is too low. The steps share a PanelRun and write scores into the scan
 * state. A step that ends the location hands its result up through Ended. Moves to the next mark
 * are often issued before the current image is measured, so the order of snap, move and
 * measurement matters.
 */
#include "engine/board/legacy/geometry/FiducialModel.h"
#include "engine/board/legacy/geometry/PanelGeometry.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/links/ResultsLink.h"
#include "engine/frame/control/ControlBridges.h"
#include "engine/frame/legacy/OlderFiles.h"
#include "engine/frame/legacy/OlderRequestChecks.h"
#include "engine/frame/log/Console.h"
#include "engine/image/display/GraphicsList.h"
#include "engine/inspection/legacy/fiducials/FiducialLocation.h"
#include "engine/inspection/legacy/fiducials/FiducialLog.h"
#include "engine/inspection/links/FiducialRunLink.h"
#include "engine/inspection/links/FiducialSearchLink.h"
#include "engine/lighting/legacy/LightingSetters.h"
#include "engine/machineio/legacy/XyCompat.h"
#include "engine/machineio/opto22/Opto22Functions.h"
#include "engine/machineio/status/ProcessStates.h"
#include "engine/paste/calibration/Scales.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

namespace
{

constexpr double kFailed = -1.0;
// The wait_xytable result that is treated as an e-stop.
constexpr int kEstopWait = -3;
// Pixels kept free between the search box and the image border.
constexpr int kEdgeMargin = 5;

// One measured and nominal fiducial pair, hundredths of a micron.
struct FidPair
{
    // The measured position; -1, -1 stands for a fiducial that was not measured.
    int px = -1, py = -1;
    // The nominal position, which is filled in even when the measured one is not.
    int lx = 0, ly = 0;
};

// Values fixed at the start of one location and shared by its steps. It holds the scan state by
// reference, so it must not outlive the call.
struct PanelRun
{
    FiducialScanState& s;
    int panel; // match-value record
    int x1, y1, x2, y2;
    bool dals;
};

// Two entries with equal coordinates stand for one mark, which is how a board with fewer than
// three fiducials is recognised.
bool SamePlace(int a, int b)
{
    return fid_table[a].x == fid_table[b].x && fid_table[a].y == fid_table[b].y;
}

// Applies the local-panel offset as the moves do, but clamps to the table instead of wrapping:
// fiducial 3 with offset 8 gives entry 11.
int Entry(const FiducialScanState& s, int n)
{
    return std::clamp(n + s.localPanelOffset, 0, kFiducialEntries - 1);
}

// Drops the fraction, then raises an odd value by one: 120.7 gives 120 and 121.3 gives 122.
int EvenPixels(double pixels)
{
    int value = static_cast<int>(pixels);
    return value % 2 != 0 ? value + 1 : value;
}

void WaitMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// A measurement of fiducial fid in the search box: score and the correction
// (hundredths of a micron) of its nominal position.
struct Measure
{
    int score = 0;
    int cx = 0, cy = 0; // found centre, hundredths of a pixel
    int xCorr = 0, yCorr = 0;
};

Measure MeasureFid(PanelRun& r, int fid)
{
    int lx = 0, ly = 0;
    Measure m;
    m.score = do_1_fid(r.s, r.x1, r.y1, r.x2, r.y2, &m.cx, &m.cy, &lx, &ly, fid, 1, 0);
    // The correction is the expected image position minus the found one. Pixel positions are in
    // hundredths, so the converted result is in hundredths of a micron.
    m.xCorr = static_cast<int>(pixels_to_microns_x(lx - m.cx) + 0.5);
    m.yCorr = static_cast<int>(pixels_to_microns_y(ly - m.cy) + 0.5);
    return m;
}

FidPair PairOf(const FiducialScanState& s, int n, const Measure& m)
{
    const FiducialEntry& e = fid_table[Entry(s, n)];
    // Nominal microns are scaled by 100 to match the corrections. The signs differ because board y
    // runs against image y: a nominal 5000, 3000 with corrections of 1200 each gives 498800,
    // 301200.
    return {e.x * 100 - m.xCorr, e.y * 100 + m.yCorr, e.x * 100, e.y * 100};
}

// For a fiducial that is left unmeasured but still needs its nominal place in the transform.
FidPair NominalOnly(const FiducialScanState& s, int n)
{
    const FiducialEntry& e = fid_table[Entry(s, n)];
    return {-1, -1, e.x * 100, e.y * 100};
}

void BuildTransform(const FiducialScanState& s, const FidPair& p1, const FidPair& p3,
                    const FidPair& p2)
{
    // The model level chooses the fitting routine. Both take the points in the order located,
    // entry 3 before entry 2, so keep that order when changing the call.
    if (get_fid_model_level() == 0)
        trans_parm_3(p1.px, p1.py, p1.lx, p1.ly, p3.px, p3.py, p3.lx, p3.ly, p2.px, p2.py, p2.lx,
                     p2.ly, s.curPanel);
    else
        new_fid_model(p1.px, p1.py, p1.lx, p1.ly, p3.px, p3.py, p3.lx, p3.ly, p2.px, p2.py, p2.lx,
                      p2.ly, s.curPanel);
}

// The operator's answer to a failed fiducial; the error outputs reset.
int AskOperator()
{
    // The error outputs stay as they are until the operator has answered.
    const int answer = wait_operator_decision();
    signal_board_error_outputs(0);
    return answer;
}

// Ends the location with -1 without going through do_bad_fid, for causes other than an operator's
// answer.
double Fail(const char* reason)
{
    FID_LOG("real_halvaro_2_fids", "%s", reason);
    return kFailed;
}

// Records the failure of fiducial n after a non-retry answer.
double BadFid(FiducialScanState& s, int answer, int n, int score, const char* reason)
{
    // The pending flag is set before do_bad_fid, whose result becomes that of the location. Here n
    // counts in the order located: 2 means table entry 3, and 3 means entry 2.
    if (answer == 1002)
        set_opto_pending_flag();
    FID_LOG("real_halvaro_2_fids", "%s", reason);
    return do_bad_fid(s, n, score);
}

void SetUpSearchBox(PanelRun& r)
{
    const FiducialSettings& f = r.s.settings;
    const int bx = EvenPixels(microns_to_pixels_x(f.fidBoxX));
    const int by = EvenPixels(microns_to_pixels_y(f.fidBoxY));
    ConsolePrintf(" Box Size= %4d %4d, XVS = %4d\n", bx, by, f.imageWidth);
    const int cx = f.imageWidth / 2;
    const int cy = f.imageHeight / 2;
    // The box reaches bx to each side of the centre, so it is twice bx wide before clipping. In a
    // 768 pixel image bx 120 gives 264 to 504, while bx 400 is clipped to 5 to 763.
    r.x1 = std::max(cx - bx, kEdgeMargin);
    r.y1 = std::max(cy - by, kEdgeMargin);
    r.x2 = std::min(cx + bx, f.imageWidth - kEdgeMargin);
    r.y2 = std::min(cy + by, f.imageHeight - kEdgeMargin);
}

// Each step below gives the location's result when the location ends there,
// nothing when it goes on.
using Ended = std::optional<double>;

// The first fiducial, retried as the operator asks.
Ended LocateFirst(PanelRun& r, bool same12, FidPair& p1)
{
    FiducialScanState& s = r.s;
    const FiducialSettings& f = s.settings;
    // The early move to entry 3 is made only if there is a second mark and the alternative LED
    // status does not differ; otherwise the table stays on entry 1.
    const bool moveOn = !same12 && !r.dals;
    if (goto_fid(s, 1) < 0)
        return Fail("problem moving to fid 1, returning -1");
    for (;;)
    {
        if (check_estop_and_recover(s) != 0)
            return Fail("e-stop is on, returning -1");
        wait_xytable();
        first_fiducial_snap(s, f.multiSnap + 2);
        Measure m;
        if (f.multiFidRetry != 0)
        {
            m = MeasureFid(r, 1);
            // A score more than 50 below the acceptance limit ends the location without asking the
            // operator; with the limit at 600 that means below 550.
            if (f.badCorrVal - 50 > m.score)
                return Fail("no image, returning -1");
            int cx1 = m.cx;
            int cy1 = m.cy;
            // Snaps again until two successive centres agree within the threshold on both axes, at
            // most multiFidRetry + 1 times. With a threshold of 200, x going from 38400 to 38500
            // counts as settled. If the centres never settle, the last measurement is used.
            for (int k = 0; k <= f.multiFidRetry; ++k)
            {
                wait_xytable();
                first_fiducial_snap(s, 1);
                m = MeasureFid(r, 1);
                const int cx = m.cx;
                const int cy = m.cy;
                FID_LOG("real_halvaro_2_fids", "multi_fid: cx1 = %5d %5d,  cy1 = %5d %5d", cx1, cx,
                        cy1, cy);
                if (std::abs(cx - cx1) < f.fidSettleThresh &&
                    std::abs(cy - cy1) < f.fidSettleThresh)
                    break;
                cx1 = cx;
                cy1 = cy;
            }
            if (moveOn && goto_fid(s, 3) < 0)
                return Fail("(1) can't move to fid 3, returning -1");
        }
        else
        {
            // Issued after the snap but before the measurement, so the table travels while the
            // image already taken is evaluated.
            if (moveOn && goto_fid(s, 3) < 0)
                return Fail("(2) can't move to fid 3, returning -1");
            m = MeasureFid(r, 1);
        }
        s.fidCorrVal = m.score;
        s.matchValues[r.panel][0] = m.score;
        if (m.score >= f.badCorrVal)
        {
            p1 = PairOf(s, 1, m);
            return std::nullopt;
        }
        // The count before the increment is tested, so only a failure that finds it at 0 can end
        // here for a file switch, without asking the operator.
        const int earlier = s.fiducialAttemptCount++;
        if (earlier == 0 && fiducial_run_link().CanSwitchFileOnFiducialFail())
            return Fail("returning -1");
        const int answer = AskOperator();
        if (answer != 1001)
            return BadFid(s, answer, 1, m.score, "returning do_bad_fid");
        // A count of 1 keeps the next failure on the operator's path. The move back is needed
        // because the table may already have left for entry 3.
        s.fiducialAttemptCount = 1;
        goto_fid(s, 1);
    }
}

// Fiducial entry 3 (the second located).
Ended LocateSecond(PanelRun& r, bool same23, FidPair& p3)
{
    FiducialScanState& s = r.s;
    const FiducialSettings& f = s.settings;
    // In this case LocateFirst made no early move, so the table is sent to entry 3 now and given
    // 50 ms.
    if (r.dals)
    {
        goto_fid(s, 3);
        WaitMs(50);
    }
    if (check_estop_and_recover(s) != 0)
        return Fail("(4) e-stop on, returning -1");
    wait_xytable();
    first_fiducial_snap(s, f.multiSnap + 2);
    // Recorded before the table is sent on, while it still stands at entry 3.
    record_move_difference(s, -3);
    if (f.fidControl == 0 && !same23 && !r.dals)
        goto_fid(s, 2);
    Measure m = MeasureFid(r, 3);
    s.matchValues[r.panel][1] = m.score;
    FID_LOG("real_halvaro_2_fids", "x_corr1 = %d, y_corr1 = %d", m.xCorr, m.yCorr);
    // Match slot 1 belongs to entry 3 and slot 2 to entry 2. A retry has to move back first, since
    // the table may be on its way to entry 2.
    while (m.score < f.badCorrVal)
    {
        const int answer = AskOperator();
        if (answer != 1001)
            return BadFid(s, answer, 2, m.score, "(2) returning do_bad_fid");
        goto_fid(s, 3);
        wait_xytable();
        first_fiducial_snap(s, f.multiSnap + 2);
        m = MeasureFid(r, 3);
        s.matchValues[r.panel][1] = m.score;
    }
    // Covers the paths that did not move early and those where a retry brought the table back to
    // entry 3.
    goto_fid(s, 2);
    wait_xytable();
    p3 = PairOf(s, 3, m);
    return std::nullopt;
}

// Fiducial entry 2 (the third located).
Ended LocateThird(PanelRun& r, FidPair& p2)
{
    FiducialScanState& s = r.s;
    const FiducialSettings& f = s.settings;
    for (;;)
    {
        // Otherwise LocateSecond has already left the table at entry 2, and a retry only needs a
        // new snap.
        if (r.dals)
            goto_fid(s, 2);
        WaitMs(50);
        if (check_estop_and_recover(s) != 0)
            return Fail("(5) e-stop on, returning -1");
        wait_xytable();
        first_fiducial_snap(s, f.multiSnap + 2);
        record_move_difference(s, -2);
        erase_graphics();
        const Measure m = MeasureFid(r, 2);
        s.matchValues[r.panel][2] = m.score;
        s.fidCorrVal = m.score;
        if (m.score >= f.badCorrVal)
        {
            p2 = PairOf(s, 2, m);
            return std::nullopt;
        }
        FID_LOG("real_halvaro_2_fids", "(3) returning do_bad_fid");
        const int answer = AskOperator();
        if (answer != 1001)
            return BadFid(s, answer, 3, m.score, "(2) returning do_bad_fid");
    }
}

} // namespace

// Waits for the table as well as checking it. Returns 1 after an e-stop, with the recovery hook
// run if there is one, and callers then end the location.
int check_estop_and_recover(FiducialScanState& s)
{
    if (wait_xytable() == kEstopWait)
    {
        if (s.hooks.emergencyAbort)
            s.hooks.emergencyAbort();
        return 1;
    }
    check_wait_interrupted();
    return 0;
}

// Returns the score in fidCorrVal on success, -1 on a failure, or the result of do_bad_fid. A
// non-zero measure_ortho stores the orthogonality and builds no transform.
double real_halvaro_2_fids(FiducialScanState& s, int measure_ortho)
{
    FiducialRunLink& run = fiducial_run_link();
    run.MultiPartBarcodeInit();
    // Panels beyond the last match record share record 15; curPanel itself is not clamped and
    // still names the panel in the transform.
    PanelRun r{s, std::clamp(s.curPanel, 0, kMatchPanels - 1), 0, 0, 0, 0, false};
    run.SetAlternateFidParms(0);
    set_fiducial_lighting_as_needed();
    r.dals = run.HasDifferentAlternativeLedsStatus();
    const bool same12 = SamePlace(Entry(s, 1), Entry(s, 2));
    const bool same23 = SamePlace(Entry(s, 2), Entry(s, 3));
    if (measure_ortho != 0 && (same12 || same23))
    {
        ConsolePrintf("Can only measure orthogonality with 3 fiducials. Exiting.\n");
        return Fail("need 3 fids to measure orthogonality - returning -1");
    }

    s.fiducialFailure = 0;
    s.fidFailContinued = 0;
    SetUpSearchBox(r);
    // Slot 0 of this panel is left alone because LocateFirst writes it; slot 0 of the next panel
    // is cleared instead.
    for (int k = 1; k < kMatchSlots; ++k)
        s.matchValues[r.panel][k] = 0.0;
    if (r.panel + 1 < kMatchPanels)
        s.matchValues[r.panel + 1][0] = 0.0;

    // The template is built only when the whole board is located, not for each single panel.
    if (s.curPanel < 1)
    {
        if (run.HandleBlackWhiteFiles(r.x1, r.y1, r.x2, r.y2).has_value())
            set_fiducial_lighting_as_needed();
        FiducialSearchLink& search = fiducial_search_link();
        search.InitCorrelation();
        search.BuildTemplate();
        if (!s.settings.onAuto)
            ConsolePrintf("Locating Fiducial Marks\n\n");
    }

    FidPair p1;
    if (const Ended ended = LocateFirst(r, same12, p1))
        return *ended;

    // With one mark the other two points carry its nominal position and -1 for the measured one,
    // and the location ends here.
    if (same12 && measure_ortho == 0)
    {
        BuildTransform(s, p1, {-1, -1, p1.lx, p1.ly}, {-1, -1, p1.lx, p1.ly});
        set_fiducial_lighting_off();
        FID_LOG("real_halvaro_2_fids", "returning fid_corr_val = %d",
                static_cast<int>(s.fidCorrVal));
        return s.fidCorrVal;
    }

    FidPair p3;
    if (const Ended ended = LocateSecond(r, same23, p3))
        return *ended;

    FidPair p2;
    if (same23)
        p2 = p3;
    else if (s.settings.fidControl != 0)
        p2 = NominalOnly(s, 2);
    else
    {
        if (const Ended ended = LocateThird(r, p2))
            return *ended;
    }
    // Entry 3 has been measured and accepted by now; -1 only keeps its measured position out of
    // what follows.
    if (s.settings.fidControl >= 2)
        p3.px = p3.py = -1;

    if (measure_ortho != 0)
        s.orthogonality = get_right_angle_deviation(p1.px, p1.py, p3.px, p3.py, p2.px, p2.py);
    else
        BuildTransform(s, p1, p3, p2);

    const std::string text = format_panel_transform();
    char head[128];
    std::snprintf(
        head, sizeof head, "Match Values: %3d %3d %3d   Board %3d\n",
        static_cast<int>(s.matchValues[r.panel][0]), static_cast<int>(s.matchValues[r.panel][1]),
        static_cast<int>(s.matchValues[r.panel][2]), results_link().ReportFileNumber().value_or(0));
    append_texts_to_file("log/fiducials.log", head, text.c_str());
    set_fiducial_lighting_off();
    FID_LOG("real_halvaro_2_fids", "leaving halvaro 2 fids bl= %d", static_cast<int>(text.size()));
    FID_LOG("real_halvaro_2_fids", "finished halvaro_2_fids, fid_corr_val = %d",
            static_cast<int>(s.fidCorrVal));
    return s.fidCorrVal;
}

// Gives 90 minus the angle that comes nearest to a right angle, so a corner under 90 degrees gives
// a positive result. The unit of the points does not matter, as only directions are used.
double get_right_angle_deviation(int x1, int y1, int x2, int y2, int x3, int y3)
{
    FID_LOG("get_right_angle_deviation",
            "get_right_angle_deviation: x1 = %d, y1 = %d, x2 = %d, y2 = %d, x3 = %d, y3 = %d", x1,
            y1, x2, y2, x3, y3);
    constexpr double kDegrees = 57.29577951308232;
    // The direction of each side, 1 to 2, 2 to 3 and 3 to 1, as an absolute angle from 0 to 180
    // degrees.
    const double a[3] = {
        std::fabs(std::atan2(static_cast<double>(y2) - y1, static_cast<double>(x2) - x1)) *
            kDegrees,
        std::fabs(std::atan2(static_cast<double>(y3) - y2, static_cast<double>(x3) - x2)) *
            kDegrees,
        std::fabs(std::atan2(static_cast<double>(y1) - y3, static_cast<double>(x1) - x3)) *
            kDegrees,
    };
    double t[3];
    for (int i = 0; i < 3; ++i)
    {
        // Points 0,0 then 100,0 then 100,100 have directions 0, 90 and 135, so the differences are
        // 90, 45 and 135 and the result is 0.
        t[i] = std::fabs(a[(i + 1) % 3] - a[i]);
        if (t[i] > 180.0)
            t[i] -= 180.0;
    }
    FID_LOG("get_right_angle_deviation",
            "get_right_angle_deviation: t1 = %lf, t2 = %lf, t3 = %lf, total = %lf", t[0], t[1],
            t[2], t[0] + t[1] + t[2]);
    // Starts at the largest deviation that can be reported; a difference replaces it only when
    // strictly nearer to 90, so the first of equals wins.
    double result = 90.0;
    for (double ti : t)
        if (std::fabs(90.0 - ti) < std::fabs(result))
            result = 90.0 - ti;
    return result;
}
