#pragma once
// The camera's fiducial search the fiducial location asks of the 2-D
// inspection road: the template correlation (initialise, build the elliptical
// template, score a search box of the current image) and the end of a
// fiducial snap. Until that road installs its link nothing is searched or
// snapped: every answer is empty, logged once, and a board whose fiducials
// must be located fails its location.

#include "engine/frame/links/LinkSlot.h"

#include <optional>

struct FiducialSearchLink
{
    virtual ~FiducialSearchLink() = default;
    // corr_2d_init: status.
    virtual std::optional<int> InitCorrelation();
    // do_eliptical_template: status.
    virtual std::optional<int> BuildTemplate();
    // get_cur_temp_fid: the score of the best match in the box (x1, y1)-(x2,
    // y2) pixels of the current image, its centre in hundredths of a pixel.
    virtual std::optional<int> Search(int x1, int y1, int x2, int y2, int* cx, int* cy);
    // new_snap_end_and_move: ends the snap with n images; move 0 stays.
    virtual std::optional<int> SnapEndAndMove(int n, int move);
    // The colour view acquisition with lighting application 0 (the previous
    // application restored afterwards): status.
    virtual std::optional<int> AcquireColourFiducialImage();
};

FiducialSearchLink& fiducial_search_link();
LinkInstallation<FiducialSearchLink> install_fiducial_search_link(FiducialSearchLink& link);
