/*
 * Runs the fiducial location for a whole board, for its local-fiducial passes, or view by view for
 * panels, and records failures. halvaro_2_fids settles whether a location is needed, calls
 * real_halvaro_2_fids once per pass up to the first failure, and leaves the outcome in the shared
 * scan state. locate_all_fiducials_only does the board first, then sets the panel offset and
 * curPanel before using the same routine for each view that names a panel. do_bad_fid puts a
 * failure into the state, the outputs and the logs.
 */
#include "engine/board/legacy/geometry/FiducialModel.h"
#include "engine/board/legacy/geometry/FiducialModelLog.h"
#include "engine/board/legacy/geometry/PanelGeometry.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/links/ResultsLink.h"
#include "engine/frame/legacy/OlderFiles.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/log/Console.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"
#include "engine/inspection/legacy/fiducials/FiducialLocation.h"
#include "engine/inspection/legacy/fiducials/FiducialLog.h"
#include "engine/inspection/links/FiducialRunLink.h"
#include "engine/lighting/legacy/LightingSetters.h"
#include "engine/machineio/legacy/XyTable.h"
#include "engine/machineio/status/ProcessStates.h"
#include "engine/machineio/wrappers/MachineIOWrappers.h"

#include <cstdio>
#include <ctime>
#include <string>

namespace
{

// Failure is recognised by exact comparison, so a failing location must return precisely -1.0; an
// int -1 converts to it exactly.
constexpr double kFailed = -1.0;
// Differs from kFailed, so locate_all_fiducials_only goes on to the panels when the board needs no
// location.
constexpr double kNotNeeded = 1000.0;
constexpr int kBadFidErrorBits = 512;

// With monochrome fiducials the colour display is off while they are
// located, and back on however the location ends.
class MonoFiducialsScope
{
public:
    explicit MonoFiducialsScope(FiducialSettings& settings)
        : settings_(settings), colour_(settings.doColour)
    {
        // colour_ already holds the earlier value here, so the destructor can restore it even when
        // the pass loop breaks early.
        if (settings.monoFiducials != 0)
            settings.doColour = 0;
    }
    ~MonoFiducialsScope() { settings_.doColour = colour_; }
    MonoFiducialsScope(const MonoFiducialsScope&) = delete;
    MonoFiducialsScope& operator=(const MonoFiducialsScope&) = delete;

private:
    FiducialSettings& settings_;
    int colour_;
};

std::string LocalTimeText(const char* format)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The formatted text and its terminator must fit in 64 bytes, as strftime leaves the buffer
    // unspecified otherwise; the formats used here need at most 19 characters.
    char text[64];
    std::strftime(text, sizeof text, format, &local);
    return text;
}

} // namespace

double halvaro_2_fids(FiducialScanState& s)
{
    reset_board_progress();
    FiducialSettings& f = s.settings;
    FID_LOG("halvaro_2_fids",
            "do_colour = %d, mono_fiducials = %d, c_local_fid = %d, cur_panel = %d", f.doColour,
            f.monoFiducials, f.cLocalFid, s.curPanel);
    if (s.hooks.prepareUnitResults)
        s.hooks.prepareUnitResults();
    // A fresh read of the configuration sets the needed flag again, also
    // after a first-board-only run cleared it.
    if (s.configGeneration != older_config_generation())
    {
        s.configGeneration = older_config_generation();
        f.fiducialsNeeded = older_config().fiducialsNeeded;
    }
    // The search boxes lie about the centre of the camera's image as the
    // frame store delivers it.
    if (XS > 0 && YS > 0)
    {
        f.imageWidth = XS;
        f.imageHeight = YS;
    }
    if (f.fiducialsNeeded == 0)
    {
        write_fid_model_log(s.curPanel);
        note_fiducials_located();
        return kNotNeeded;
    }
    // Cleared before the location runs, so this board is still located while the next call returns
    // kNotNeeded, until a new configuration generation restores the flag.
    if (f.firstBoardOnly == 1)
        f.fiducialsNeeded = 0;
    fiducial_run_link().ResetFiducialGreyStatistics();
    s.fiducialsInspected = false;

    double res = kFailed;
    {
        MonoFiducialsScope mono(f);
        // The upper bound is inclusive: cLocalFid 0 gives one pass with the offset left alone,
        // cLocalFid 3 gives passes 0, 1, 2 and 3, each with its own offset.
        for (int i = 0; i <= f.cLocalFid; ++i)
        {
            if (f.cLocalFid > 0)
                set_local_fid_offset(s, i);
            res = real_halvaro_2_fids(s, 0);
            if (res == kFailed)
            {
                FID_LOG("halvaro_2_fids", "local_fids fail after %d of %d panels", i, f.cLocalFid);
                ConsolePrintf("local_fids fail after %d of %d panels", i, f.cLocalFid);
                break;
            }
        }
    }
    s.fiducialPanel = s.curPanel;
    dump_new_panels();
    dump_old_panels();
    // Done after success and failure alike, so the offset of the last pass does not stay in force.
    set_local_fid_offset(s, 0);
    FID_LOG("halvaro_2_fids", "returning res = %d", static_cast<int>(res));
    if (res != kFailed)
    {
        s.fiducialsInspected = true;
        note_fiducials_located();
    }
    return res;
}

int locate_all_fiducials_only(FiducialScanState& s, int first_done_already)
{
    set_fiducial_panel_offset(s, -1);
    // A nonzero first_done_already skips the board location and relies on the caller having done
    // it.
    if (first_done_already == 0 && halvaro_2_fids(s) == kFailed)
        return 0;
    int located = 0;
    for (int v = 0; v < c_view && view_table != nullptr; ++v)
    {
        const int panel = view_table[v].panel;
        if (panel == -1)
            continue;
        set_fiducial_panel_offset(s, panel);
        // The offset call takes the panel number from the view table, where -1 means the whole
        // board, while curPanel is one higher: panel 0 becomes curPanel 1.
        s.curPanel = panel + 1;
        halvaro_2_fids(s);
        ++located;
    }
    return 1 + located;
}

int do_bad_fid(FiducialScanState& s, int n, double score)
{
    refresh_screen();
    set_status_error_on_board();
    s.fiducialFailure = n;
    set_fiducial_lighting_off();
    signal_board_error_outputs(0);
    char line[512];
    // The error bits are printed in hexadecimal, so 512 appears as 200. A missing report number is
    // written as 0.
    std::snprintf(line, sizeof line, "E %4d %s Fid%d    P %3lf circular  0 %5d %5d %5d %3x %s%s\n",
                  results_link().ReportFileNumber().value_or(0), LocalTimeText("%H:%M:%S").c_str(),
                  n, score, 0, 0, 0, kBadFidErrorBits, "BadFid ", get_view_file_name());
    xy_init();
    append_text_to_file("log/errors.log", line);
    append_text_to_file("log/fiducials.log", line);
    const std::string barcode = fiducial_run_link().HostBoardBarcode().value_or("");
    char dated[256];
    std::snprintf(dated, sizeof dated, "D: %s  Board %s\n",
                  LocalTimeText("%Y-%m-%d %H:%M:%S").c_str(), barcode.c_str());
    // The dated barcode line goes to the fiducial log only, directly after the failure line it
    // belongs to.
    append_text_to_file("log/fiducials.log", dated);
    return -1;
}
