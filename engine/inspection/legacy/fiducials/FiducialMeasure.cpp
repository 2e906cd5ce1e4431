/*
 * Acquires the fiducial image, scores a mark inside a search box and corrects the resulting
 * positions. first_fiducial_snap must have supplied an image before do_1_fid searches it, and
 * record_move_difference must have run after the table move whose error is to be corrected.
 * do_1_fid retries with alternative parameters, then applies the stored move error to the expected
 * position and the camera skew to the found one. The scan state carries the move error and the
 * last search box between these steps.
 */
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/links/ResultsLink.h"
#include "engine/frame/legacy/OlderFiles.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/legacy/files/PgmFiles.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"
#include "engine/inspection/legacy/fiducials/FiducialLocation.h"
#include "engine/inspection/legacy/fiducials/FiducialLog.h"
#include "engine/inspection/links/FiducialRunLink.h"
#include "engine/inspection/links/FiducialSearchLink.h"
#include "engine/lighting/legacy/LightingSetters.h"
#include "engine/machineio/legacy/XyTable.h"
#include "engine/paste/calibration/Scales.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace
{

constexpr int kMaxAttempts = 5;
// Gives a box of 120 by 120 pixels about the image centre, or 136 by 136 once the border is added.
constexpr int kDefaultSaveHalfBox = 60;
constexpr int kSaveBorder = 8;
constexpr int kMinDiskSpace = 4;

void WaitMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool ColourMode(const FiducialScanState& s)
{
    return s.settings.doColour != 0 && s.settings.monoFiducials == 0;
}

// The camera's score of the box; without the camera's search the box has no
// score and its centre stays where it was expected.
int ScoreBox(int x1, int y1, int x2, int y2, int* cx, int* cy)
{
    *cx = (x1 + x2) * 50;
    *cy = (y1 + y2) * 50;
    // The centre is preset in hundredths of a pixel: x from 100 to 200 gives 300 * 50 = 15000,
    // which is pixel 150. Without a search result the score is 0.
    return fiducial_search_link().Search(x1, y1, x2, y2, cx, cy).value_or(0);
}

bool WantsImageSaved(const FiducialScanState& s, int score)
{
    const int setting = s.settings.saveFiducialImages;
    // Settings 2 to 299 save every image; other settings act as a score limit, so 700 saves scores
    // below 700 and 0 saves only negative ones. Disk space is queried only once an image is
    // wanted, and an unknown amount prevents saving.
    if (!((setting >= 2 && setting <= 299) || score < setting))
        return false;
    const auto space = fiducial_run_link().DiskSpaceAvailable();
    return space.has_value() && *space > kMinDiskSpace;
}

} // namespace

int do_1_fid(FiducialScanState& s, int x1, int y1, int x2, int y2, int* cx, int* cy, int* lx,
             int* ly, int fid, int can_retry, int no_stats)
{
    FiducialRunLink& run = fiducial_run_link();
    const bool colour = ColourMode(s);
    if (s.settings.fast < 2)
    {
        display_set_colour(4);
        display_box(x1, y1, x2, y2);
    }
    ip_select_image_buffer(0);
    // Kept for save_fiducial_image, which receives only the fiducial number and the score.
    s.lastSearchBox = {x1, y1, x2, y2, true};

    int score = 0;
    bool lastLeds = false;
    for (int i = 0; i < kMaxAttempts; ++i)
    {
        // Attempt i uses parameter set i, from 0 to 4. A negative answer ends the retries, and the
        // score of the previous attempt stands.
        if (can_retry != 0 && run.SetAlternateFidParms(i) < 0)
            break;
        const bool leds = run.FiducialNeedsAlternativeLeds();
        // In colour a change of LEDs means choosing the other image buffer, so no new image is
        // taken between attempts.
        if (colour)
            ip_select_image_buffer(leds ? 1 : 0);
        if (i > 0)
        {
            // A monochrome image shows one lighting only, so a retry under other LEDs must switch
            // the light, let it settle and snap again, in that order. With unchanged LEDs the same
            // image is searched again.
            if (!colour && leds != lastLeds)
            {
                set_fiducial_lighting_as_needed();
                WaitMs(10);
                ip_snap_update(1);
            }
            FID_LOG("do_1_fid", "Fiducial %d  Retry %d  LastScore %3d, Last Leds= %d, Cur Leds= %d",
                    fid, i, score, lastLeds ? 1 : 0, leds ? 1 : 0);
        }
        lastLeds = leds;
        score = ScoreBox(x1, y1, x2, y2, cx, cy);
        if (score >= s.settings.badCorrVal || can_retry == 0)
            break;
    }

    // The comparison is strict: a score equal to badCorrVal ends the retries above but adds
    // nothing to the statistics.
    if (!run.IntensityCalibrationActive() && run.ReferencePlaneEnabled() && no_stats == 0 &&
        score > s.settings.badCorrVal)
        run.AccumulateFiducialGreyStatistics(x1, y1, x2, y2, *cx, *cy, fid);
    if (WantsImageSaved(s, score))
        save_fiducial_image(s, fid, score);

    if (s.settings.fast == 0)
    {
        display_set_colour(2);
        draw_cross(*cx / 100, *cy / 100);
    }
    if (s.settings.fast < 2)
    {
        const int boxCx = (x1 + x2) / 2;
        const int boxCy = (y1 + y2) / 2;
        if (std::abs(boxCx - s.settings.imageWidth / 2) <= 10 &&
            std::abs(boxCy - s.settings.imageHeight / 2) <= 10)
            refresh_screen_centre();
    }

    // A colour attempt may have left buffer 1 selected.
    ip_select_image_buffer(0);
    *lx = (x1 + x2) * 50;
    *ly = (y1 + y2) * 50;
    // The move error shifts the expected position and the skew correction the found one. Both come
    // after the image is saved and the cross drawn, which therefore use uncorrected image
    // coordinates.
    correct_fiducial_for_move_differences(s, lx, ly);
    correct_for_camera_skew(*cx, *cy, cx, cy, s.cameraSkewMode);
    return score;
}

int first_fiducial_snap(FiducialScanState& s, int n)
{
    // Selects the set do_1_fid starts with, and does so before the lighting is set.
    fiducial_run_link().SetAlternateFidParms(0);
    FiducialSearchLink& search = fiducial_search_link();
    std::optional<int> status;
    if (ColourMode(s))
    {
        status = search.AcquireColourFiducialImage();
    }
    else
    {
        if (n > 1)
            WaitMs(60);
        set_fiducial_lighting_as_needed();
        status = search.SnapEndAndMove(n, 0);
    }
    // No status at all counts as a failure, just like a negative one.
    return status.has_value() && *status >= 0 ? 0 : -1;
}

void record_move_difference(FiducialScanState& s, int view)
{
    // Zeroed first, so that when the frame store does not handle the lighting no error from an
    // earlier view is applied.
    s.moveDx = 0;
    s.moveDy = 0;
    if (ip_frame_store_handles_lighting() != 1)
        return;
    int dx = 0;
    int dy = 0;
    xy_move_error(&dx, &dy);
    FID_LOG("record_move_difference", "move_diff for view %3d is %4d %4d microns", view, dx, dy);
    // The factor 100 gives hundredths of a pixel: at 10 microns per pixel, an error of 25 microns
    // becomes 250, or 2.5 pixels. The cast drops any fraction.
    s.moveDx = static_cast<int>(microns_to_pixels_x(dx * 100.0));
    s.moveDy = static_cast<int>(microns_to_pixels_y(dy * 100.0));
}

void correct_fiducial_for_move_differences(FiducialScanState& s, int* lx, int* ly)
{
    FID_LOG("correct_fiducial_for_move_differences", "*lx = %d, *ly = %d", *lx, *ly);
    // Bits 1 and 2 add or subtract the x error, bits 4 and 8 the y error; adding wins if both bits
    // of an axis are set. A value of 9 adds x and subtracts y, and 0 leaves both unchanged.
    const int bits = s.settings.fidMoveControl;
    if (bits & 1)
        *lx += s.moveDx;
    else if (bits & 2)
        *lx -= s.moveDx;
    if (bits & 4)
        *ly += s.moveDy;
    else if (bits & 8)
        *ly -= s.moveDy;
    FID_LOG("correct_fiducial_for_move_differences", "*lx = %d, *ly = %d", *lx, *ly);
}

void save_fiducial_image(FiducialScanState& s, int fid, int score)
{
    SearchBox box = s.lastSearchBox;
    if (!box.set)
    {
        const int cx = s.settings.imageWidth / 2;
        const int cy = s.settings.imageHeight / 2;
        box = {cx - kDefaultSaveHalfBox, cy - kDefaultSaveHalfBox, cx + kDefaultSaveHalfBox,
               cy + kDefaultSaveHalfBox, true};
    }
    const int x1 = box.x1 - kSaveBorder;
    const int y1 = box.y1 - kSaveBorder;
    const int x2 = box.x2 + kSaveBorder;
    const int y2 = box.y2 + kSaveBorder;
    const int report = results_link().ReportFileNumber().value_or(0);
    char name[256];
    // The score is not part of the name, so saving the same fiducial again for the same board and
    // report uses the same path.
    std::snprintf(name, sizeof name, "F_fid%d_%s_%d.pgm", fid, get_board_name(), report);
    const std::string path = "img/" + sanitised_path(name);
    const PasteScales& scales = older_paste_scales();
    char comment[256];
    std::snprintf(comment, sizeof comment, "fid%d fiducial %d %d %d %d %d %d %d %d %d %d %d %d",
                  fid, x1, y1, x2, y2, 0, scales.XScale().unit, scales.XScale().pixel,
                  scales.YScale().unit, scales.YScale().pixel, 999, -999, score);
    if (save_mono_image(path.c_str(), comment, x1, y1, x2, y2, 0) < 0)
        FID_LOG("save_fiducial_image", "cannot save %s", path.c_str());
}
