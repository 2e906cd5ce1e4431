#pragma once
// What loading a board needs of the engine around the board description:
// progress for the GUI, flags of the older inspection, results and
// calibration code, the scales and the frame store width, and the engine log.
// The inspection unit passes the engine's implementation; tests a fake.

#include <string>

class BoardLoadServices
{
public:
    virtual ~BoardLoadServices() = default;

    // Progress event for the GUI (bars 1891 and 1892 for the two passes).
    virtual void post_progress_bar(int current, int total, int bar) = 0;
    // The older inspection's new-board flag (its next fiducial pass resets).
    virtual void set_new_board_flag(int value) = 0;
    virtual void set_rr_accuracy_reference(int value) = 0;
    virtual void set_min_and_max_panels(int first, int last) = 0;
    virtual void set_known_bad_panels_mode(int flag) = 0;
    // The 3-D height calibration's active flag.
    virtual void set_height_calibration_active(bool active) = 0;

    virtual double pixels_to_microns_x(double pixels) = 0;
    virtual double scan_lines_to_microns(double lines) = 0;
    // The frame store's image width in camera pixels.
    virtual int frame_store_width_pixels() = 0;

    // One line of the inspection-unit log under the loader's name (error
    // lines are marked as such). By default written to the engine's log.
    virtual void LogLine(bool isError, const std::string& text);
};

// The services of a board description read beside the machine's own board
// (a second reading for the older code, a tool's plan): it reports no
// progress and sets none of the flags the machine's board load sets.
class QuietBoardLoadServices : public BoardLoadServices
{
public:
    void post_progress_bar(int, int, int) override {}
    void set_new_board_flag(int) override {}
    void set_rr_accuracy_reference(int) override {}
    void set_min_and_max_panels(int, int) override {}
    void set_known_bad_panels_mode(int) override {}
    void set_height_calibration_active(bool) override {}
};
