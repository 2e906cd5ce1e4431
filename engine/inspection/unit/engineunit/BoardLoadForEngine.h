#pragma once
// The engine's answers to the board loader: progress through the control
// object's event pump, the engine's scales and frame-store width, the 3-D
// calibration's active flag, and the older inspection's flags through the
// unit's older-code link.

#include "engine/board/BoardLoadServices.h"

class BoardLoadForEngine : public BoardLoadServices
{
public:
    void post_progress_bar(int current, int total, int bar) override;
    void set_new_board_flag(int value) override;
    void set_rr_accuracy_reference(int value) override;
    void set_min_and_max_panels(int first, int last) override;
    void set_known_bad_panels_mode(int flag) override;
    void set_height_calibration_active(bool active) override;
    double pixels_to_microns_x(double pixels) override;
    double scan_lines_to_microns(double lines) override;
    // 0 without a frame store.
    int frame_store_width_pixels() override;
};
