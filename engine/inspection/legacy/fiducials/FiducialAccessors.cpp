/*
 * Gives other code access to single values of the scan state passed in, without locking, so calls
 * belong on the scan thread. Most functions copy one field; the rest normalise a mode, check
 * indices or choose a fallback.
 */
#include "engine/inspection/legacy/fiducials/FiducialLocation.h"

#include "engine/board/legacy/model/BoardModel.h"

int get_fid_corr_val(const FiducialScanState& s)
{
    return s.settings.badCorrVal;
}

void set_fid_corr_val(FiducialScanState& s, int threshold)
{
    s.settings.badCorrVal = threshold;
}

int get_fiducial_failure(const FiducialScanState& s)
{
    return s.fiducialFailure;
}

void set_fiducial_attempt_count(FiducialScanState& s, int count)
{
    s.fiducialAttemptCount = count;
}

int get_fid_fail_continued(const FiducialScanState& s)
{
    return s.fidFailContinued;
}

int get_fiducial_panel(const FiducialScanState& s)
{
    return s.fiducialPanel;
}

void set_camera_skew_mode(FiducialScanState& s, int mode)
{
    // The toggle needs a stored 0 or 1, so other values are reduced first: mode 5 stores 1, and a
    // following -1 gives 0.
    s.cameraSkewMode = mode == -1 ? 1 - s.cameraSkewMode : (mode != 0 ? 1 : 0);
}

int get_at_a_view(const FiducialScanState& s)
{
    return s.atAView;
}

double get_fid_match_value(const FiducialScanState& s, int panel, int k)
{
    // An index out of range gives 0.0, the same answer as a slot without a score.
    if (panel < 0 || panel >= kMatchPanels || k < 0 || k >= kMatchSlots)
        return 0.0;
    return s.matchValues[panel][k];
}

std::vector<std::array<double, 3>> fiducial_scores(const FiducialScanState& s)
{
    std::vector<std::array<double, 3>> scores;
    for (const auto& panel : s.matchValues)
        scores.push_back({panel[0], panel[1], panel[2]});
    return scores;
}

int get_local_fids_active(const FiducialScanState& s)
{
    return s.localFidsActive ? 1 : 0;
}

bool local_fids_centre_found(const FiducialScanState& s)
{
    return s.localFidsActive && s.localFidsFound;
}

std::pair<int, int> view_field_size(const FiducialSettings& f)
{
    // Each axis falls back separately: viewFieldX 0 with viewFieldY 20000 gives view_size[0] and
    // 20000.
    return {f.viewFieldX > 0 ? f.viewFieldX : view_size[0],
            f.viewFieldY > 0 ? f.viewFieldY : view_size[1]};
}
