/*
 * Measures grey-level statistics in a square around a fiducial and keeps the latest result for
 * each of three slots, shared by the whole process. A measurement maps the fiducial number to a
 * slot, builds a histogram of the square and stores the values under a mutex; the getters take the
 * same mutex to read them back. The count is held separately from the slots, so resetting it
 * leaves the stored statistics in place.
 */
#include "engine/paste/refplanes/FiducialGreyStatistics.h"

#include "engine/image/CHistogram.h"
#include "engine/image/CImage.h"

#include <algorithm>
#include <array>
#include <mutex>

namespace
{

constexpr int kRegionHalf = 250;
constexpr int kRegionSize = 500;

struct FiducialGreyAccumulator
{
    std::mutex mutex;
    std::array<FiducialGreySlot, 3> slots{};
    int count = 0;
};

FiducialGreyAccumulator& Accumulator()
{
    // Created on first use; C++ guarantees that this happens once even if several threads arrive
    // together.
    static FiducialGreyAccumulator accumulator;
    return accumulator;
}

int RoundHalfUp(double value)
{
    // The cast cuts off the fraction, so 127.5 becomes 128 and 127.4 becomes 127; this rounding
    // holds for values from zero up.
    return static_cast<int>(value + 0.5);
}

// The fiducial count a number raises to.
int CountAfter(int fiducial)
{
    // For fiducials 1 to 3 this is the slot index plus one. Fiducial 0 shares slot 0 with fiducial
    // 1 but does not raise the count.
    switch (fiducial)
    {
    case 1:
        return 1;
    case 2:
        return 3;
    case 3:
        return 2;
    default:
        return 0;
    }
}

} // namespace

int fiducial_grey_slot_of(int fiducial)
{
    switch (fiducial)
    {
    case 0:
    case 1:
        return 0;
    case 2:
        return 2;
    case 3:
        return 1;
    default:
        return -1;
    }
}

void reset_fiducial_grey_statistics()
{
    set_fiducial_grey_count(0);
}

void set_fiducial_grey_count(int count)
{
    FiducialGreyAccumulator& accumulator = Accumulator();
    std::lock_guard lock(accumulator.mutex);
    accumulator.count = std::clamp(count, 0, 3);
}

int accumulate_fiducial_grey_statistics(const unsigned char* image, int width, int height,
                                        int rowStep, const int* x, const int* y, int fiducial)
{
    const int slot = fiducial_grey_slot_of(fiducial);
    // Rejected input returns 0 like a completed measurement and leaves slots and count as they
    // were.
    if (image == nullptr || x == nullptr || y == nullptr || width <= 0 || height <= 0 || slot < 0)
        return 0;
    CImage view;
    if (view.AttachRows(width, height, const_cast<unsigned char*>(image), rowStep,
                        IMAGE_DEPTH_8U | IMAGE_GRAY) != IMAGE_STATE_VALID)
        return 0;
    // The histogram counts only the part of the region inside the image.
    CHistogram histogram(&view, *x / 100 - kRegionHalf, *y / 100 - kRegionHalf, kRegionSize,
                         kRegionSize);
    histogram.SetRange(10, 255);
    histogram.SetRobustRangeByCounts(0.05, 0.75);
    FiducialGreySlot measured;
    measured.meanGrey = RoundHalfUp(histogram.GetMean());
    measured.medianGrey = RoundHalfUp(histogram.GetMedian());
    measured.kurtosis = histogram.GetKurtosis();
    measured.skewness = histogram.GetSkewness();
    measured.stdDev = histogram.GetStdDev();

    // The lock is taken only now, so the histogram work of one thread does not hold up the others.
    FiducialGreyAccumulator& accumulator = Accumulator();
    std::lock_guard lock(accumulator.mutex);
    // Taking the maximum makes the count independent of measuring order; only
    // set_fiducial_grey_count can lower it.
    accumulator.count = std::max(accumulator.count, CountAfter(fiducial));
    accumulator.slots[static_cast<std::size_t>(slot)] = measured;
    return 0;
}

FiducialGreySlot fiducial_grey_slot(int slot)
{
    if (slot < 0 || slot > 2)
        return {};
    FiducialGreyAccumulator& accumulator = Accumulator();
    std::lock_guard lock(accumulator.mutex);
    // The copy is made under the lock, so its values come from one measurement. Separate getter
    // calls lock separately and may straddle an update.
    return accumulator.slots[static_cast<std::size_t>(slot)];
}

int get_fiducial_mean_grey(int slot)
{
    // The range is tested here as well because fiducial_grey_slot answers a bad slot with a
    // default record, not with -1.
    return slot < 0 || slot > 2 ? -1 : fiducial_grey_slot(slot).meanGrey;
}

int get_fiducial_median_grey(int slot)
{
    return slot < 0 || slot > 2 ? -1 : fiducial_grey_slot(slot).medianGrey;
}

double get_fiducial_grey_kurtosis(int slot)
{
    return slot < 0 || slot > 2 ? -1.0 : fiducial_grey_slot(slot).kurtosis;
}

double get_fiducial_grey_skewness(int slot)
{
    return slot < 0 || slot > 2 ? -1.0 : fiducial_grey_slot(slot).skewness;
}

double get_fiducial_grey_std_dev(int slot)
{
    return slot < 0 || slot > 2 ? -1.0 : fiducial_grey_slot(slot).stdDev;
}

int get_fiducial_grey_count()
{
    FiducialGreyAccumulator& accumulator = Accumulator();
    std::lock_guard lock(accumulator.mutex);
    return accumulator.count;
}
