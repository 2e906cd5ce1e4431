#pragma once
// The grey-level statistics round each found fiducial of the board being
// inspected, by which its bare-board vendor is recognised: one
// process-wide accumulator of three slots that the fiducial code fills and
// the reference planes read at the panel step that follows.
//
// Fiducials 1, 2 and 3 fill slots 0, 2 and 1 (fiducial 0 slot 0); the
// fiducial count is the highest slot in use plus one.

struct FiducialGreySlot
{
    int meanGrey = 0;
    int medianGrey = 0;
    double kurtosis = 0.0;
    double skewness = 0.0;
    double stdDev = 0.0;
};

// The slot of a fiducial number; -1 for a number outside 0 to 3.
int fiducial_grey_slot_of(int fiducial);

extern "C"
{
    // Sets the fiducial count to 0; the slot values stay.
    void reset_fiducial_grey_statistics();
    // Measures the 500 by 500 pixel region round the found position (x, y in
    // hundredths of a pixel, clipped to the image) of the 8-bit image of
    // width by height pixels, rows rowStep bytes apart, into the fiducial's
    // slot. Returns 0.
    int accumulate_fiducial_grey_statistics(const unsigned char* image, int width, int height,
                                            int rowStep, const int* x, const int* y, int fiducial);
    int get_fiducial_mean_grey(int slot);
    int get_fiducial_median_grey(int slot);
    double get_fiducial_grey_kurtosis(int slot);
    double get_fiducial_grey_skewness(int slot);
    double get_fiducial_grey_std_dev(int slot);
    int get_fiducial_grey_count();
}

// Sets the count (StoreFiducialStatistics and the best match end with 0).
void set_fiducial_grey_count(int count);
// A copy of a slot (slot 0 to 2; a default slot otherwise).
FiducialGreySlot fiducial_grey_slot(int slot);
