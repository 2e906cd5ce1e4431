#pragma once
// Fiducial location of the older board scan: the table moves to the board's
// fiducial marks, the camera measurement of each mark, the panel transform
// built from the measured and nominal positions, the failure record and the
// small corrections the view scan applies per view. Every operation works
// on the scan's fiducial state, on the scan thread.
//
// Results follow the older scan: -1 refused or failed; a location returns
// its last score, -1.0 on failure and 1000.0 when no location is needed.

#include "engine/inspection/legacy/fiducials/FiducialScanState.h"

#include <array>
#include <vector>

// One mark searched in the box (x1, y1)-(x2, y2) pixels of the current image;
// *cx, *cy the found centre, *lx, *ly the expected one (box centre,
// move-corrected), hundredths of a pixel. The score of the last attempt.
int do_1_fid(FiducialScanState& s, int x1, int y1, int x2, int y2, int* cx, int* cy, int* lx,
             int* ly, int fid, int can_retry, int no_stats);
// The same with the four outputs in one array (cx, cy, lx, ly): the answer of
// InspectionRunLink::Do1Fid.
inline int do_1_fid_outputs(FiducialScanState& s, int x1, int y1, int x2, int y2, int outputs[4],
                            int fid, int can_retry, int no_stats)
{
    return do_1_fid(s, x1, y1, x2, y2, &outputs[0], &outputs[1], &outputs[2], &outputs[3], fid,
                    can_retry, no_stats);
}
// Acquires the fiducial image with n snaps; 0, or -1 when no image came.
int first_fiducial_snap(FiducialScanState& s, int n);

// Locates the board's (or every local-fiducial panel's) fiducials.
double halvaro_2_fids(FiducialScanState& s);
// Locates the current panel's fiducials and builds its transform (or, with
// measure_ortho, measures the orthogonality of three fiducials).
double real_halvaro_2_fids(FiducialScanState& s, int measure_ortho);
// Records a fiducial failure (n: 1-3); -1.
int do_bad_fid(FiducialScanState& s, int n, double score);
// The signed deviation from 90 degrees of the corner nearest a right angle.
double get_right_angle_deviation(int x1, int y1, int x2, int y2, int x3, int y3);
// Polls the e-stop while the table settles: 1 after an emergency recovery,
// else 0.
int check_estop_and_recover(FiducialScanState& s);

// Move corrections (hundredths of a pixel).
void record_move_difference(FiducialScanState& s, int view);
void correct_fiducial_for_move_differences(FiducialScanState& s, int* lx, int* ly);
// offsetX, offsetY: the current component's x and y offsets (the sub-pixel
// parts of its box corner, hundredths of a pixel).
void apply_view_offset_corrections(FiducialScanState& s, int offsetX, int offsetY, int* x, int* y);
// For the current component (row) in its view.
void get_view_fiducial_correction(FiducialScanState& s, int row, int view, int* dx, int* dy);
int correct_view_fiducial(FiducialScanState& s, int view, int* correct_x, int* correct_y);

// Table moves: the fiducial number moved to, or -1.
int goto_fid(FiducialScanState& s, int n);
int raw_goto_fid(FiducialScanState& s, int n);
int goto_fid_of_panel(FiducialScanState& s, int n, int panel);
int goto_first_fiducial(FiducialScanState& s);
void geta_fid(FiducialScanState& s, int n, int* x, int* y);
// The panel, 0 (beyond the local panels) or -1 (negative).
int set_local_fid_offset(FiducialScanState& s, int panel);
// -1 = whole board.
void set_fiducial_panel_offset(FiducialScanState& s, int panel);
void save_fiducial_positions(FiducialScanState& s);
void set_view_panel_fiducials(FiducialScanState& s, int view);
// 1 + the number of panel views located, or 0 when the board failed.
int locate_all_fiducials_only(FiducialScanState& s, int first_done_already);
// Teaches fiducial n at the current table position: 0, or -1.
int seta_fid(FiducialScanState& s, int n, const char* caller_text);

void save_fiducial_image(FiducialScanState& s, int fid, int score);
int get_fiducials_x_range(FiducialScanState& s, int* min_x, int* max_x);
void get_fiducial_pair_centre_and_angle(int* cx, int* cy, int* angle_int, double* angle);

// A view of local-fiducial rows: 0, or -1 when aborted or refused.
int proc_local_fids_view(FiducialScanState& s, int view, int cmd, int moveflag);

// Accessors. get/set_fid_corr_val are the acceptance threshold.
int get_fid_corr_val(const FiducialScanState& s);
void set_fid_corr_val(FiducialScanState& s, int threshold);
int get_fiducial_failure(const FiducialScanState& s);
void set_fiducial_attempt_count(FiducialScanState& s, int count);
int get_fid_fail_continued(const FiducialScanState& s);
int get_fiducial_panel(const FiducialScanState& s);
void set_camera_skew_mode(FiducialScanState& s, int mode); // -1 toggles
int get_at_a_view(const FiducialScanState& s);
double get_fid_match_value(const FiducialScanState& s, int panel, int k);
// The scores of the first, second and third fiducial located for each of
// the 16 panels, in panel order (0 where none was located).
std::vector<std::array<double, 3>> fiducial_scores(const FiducialScanState& s);
int get_local_fids_active(const FiducialScanState& s);
// While local fiducials are active: whether the view's were found, so that
// their centre is this view's and not one left from an earlier view.
bool local_fids_centre_found(const FiducialScanState& s);
// The view field XV, YV (microns): the configured size, else the board
// program's view size.
std::pair<int, int> view_field_size(const FiducialSettings& f);
