#pragma once
// The older code's entries to the fiducial correlation of the board scan:
// each works on the scan context's one correlation object and must be
// called on the scan thread. Searches read the current grey image (vram).

#include "engine/inspection/legacy/correlation/FiducialCorrelation.h"

// The scan context's correlation (asserts the scan thread).
FiducialCorrelation& scan_correlation();

int corr_2d_init();
void set_ellipse_parms(FidTemplateParms parms);
int do_eliptical_template();
int generate_fid_template_scaled(int w, int h, int b_col, int m_col, int f_col, int shape,
                                 int inner_dark);
int generate_fid_template_padded(int w, int h, int b_col, int m_col, int f_col, int shape,
                                 int inner_dark);
int init_temp_fid();
int get_cur_temp_fid(int x1, int y1, int x2, int y2, int* cx, int* cy);
int get_temp_fid(int x1, int y1, int x2, int y2, int* cx, int* cy);
int corr_search_fixed(int x1, int y1, int x2, int y2, int* cx, int* cy, const unsigned char* image);
// The centre (whole pixels) of the best match in the box of `image` of an
// ellipse of half-axes ax, ay (grey 180 in a ring of 140 on 60); drawn
// unless fast. 0, or -1 (the centre untouched) when the correlation or the
// template cannot be made.
int find_ellipse_centre(int x1, int y1, int x2, int y2, int dsp, int* cx, int* cy, int ax, int ay,
                        const unsigned char* image);
// data/corr2d.prm of the installation folder.
int load_corr_search_parms();
int save_corr_search_parms();
