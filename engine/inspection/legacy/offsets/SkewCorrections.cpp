/*
 * Keeps the skew unit and the correction settings, and applies them to measured skews and SOIC end
 * offsets. The settings are atomics in one static object, while the unit lives in the scan
 * context. Results go back to int through SkewTruncated, so fractions are cut toward zero and
 * large values are held at the int limits.
 */
#include "engine/inspection/legacy/offsets/SkewCorrections.h"

#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"

#include "engine/board/legacy/geometry/PanelGeometry.h"
#include "engine/paste/calibration/Scales.h"

#include <atomic>
#include <cmath>

namespace
{

constexpr int kInitialSoicShiftMode = 3;

// Set by the configuration reader at start-up and read by the scan thread.
// The SOIC shift mode: bit 0 on, bit 1 less the camera skew, bit 2 log.
struct SkewSettings
{
    std::atomic<int> canCorrectSkew{0};
    std::atomic<int> globalTheta{0};
    std::atomic<int> soicShiftMode{kInitialSoicShiftMode};
};

SkewSettings& SkewState()
{
    static SkewSettings settings;
    return settings;
}

double& SkewPrecisionOfScan()
{
    return scan_context().road.dispatch.skewPrecision;
}

// A real in skew units taken toward zero, held to the int range.
int SkewTruncated(double value)
{
    // Casting a NaN to int is undefined and std::clamp does not remove it, so NaN and the
    // infinities become 0.
    if (!std::isfinite(value))
        return 0;
    return static_cast<int>(std::clamp(value, -2147483648.0, 2147483647.0));
}

} // namespace

int set_skew_precision(int precision, int correctSkew)
{
    // A negative correctSkew leaves the setting alone, so the precision can be changed by itself.
    if (correctSkew >= 0)
        SkewState().canCorrectSkew = correctSkew;
    if (precision == 10 || precision == 100 || precision == 1000)
    {
        // The classification reads its skew divisor from the same value.
        SkewPrecisionOfScan() = precision;
        SCAN_LOG("set_skew_precision", "skew_precision = %d", precision);
    }
    return 0;
}

double get_skew_precision()
{
    return SkewPrecisionOfScan();
}

int can_correct_skew()
{
    return SkewState().canCorrectSkew;
}

double atan2_degrees(double y, double x)
{
    // A zero x gives 0 here, where std::atan2 would give 90 degrees for a positive y. Example: y =
    // 1, x = 1 and precision 10 give about 450, which is 45 degrees.
    if (x == 0)
        return 0.0;
    return std::atan2(y, x) * SkewPrecisionOfScan() * kSkewDegreesPerRadian;
}

int correct_skew_for_board_rotation(int* skew)
{
    const SkewSettings& s = SkewState();
    // Each setting is read once, so the log, the tests and the answer agree even if it is changed
    // meanwhile.
    const int can = s.canCorrectSkew;
    const int theta = s.globalTheta;
    const double precision = SkewPrecisionOfScan();
    SCAN_LOG("correct_skew_for_board_rotation",
             "can_correct_skew = %d, global_theta= %d, skew_result= %d", can, theta, *skew);
    int angle = 0;
    // At precision 10 a skew of 1800 is left out of the rotation step, but theta is still
    // subtracted from it below.
    if ((can & 3) != 0 && *skew != SkewTruncated(180 * precision))
    {
        const double radians = get_panel_rotation();
        // Example: 0.01 radians at precision 10 is 5.73, cut to 5. A skew of 30 becomes 25 with
        // bit 0 or 35 with bit 1 alone; bit 0 wins when both are set. A theta of 3 then leaves 22
        // or 32. The sums are done in double so that they cannot overflow an int.
        angle = SkewTruncated(radians * kSkewDegreesPerRadian * precision);
        SCAN_LOG("correct_skew_for_board_rotation",
                 "correct_skew [%3d]: rad= %f, Angle= %3d, CC=%d", *skew, radians, angle, can);
        *skew = SkewTruncated((can & 1) != 0 ? static_cast<double>(*skew) - angle
                                             : static_cast<double>(*skew) + angle);
    }
    *skew = SkewTruncated(static_cast<double>(*skew) - theta);
    SCAN_LOG("correct_skew_for_board_rotation", "skew_result = %d, angle = %d", *skew, angle);
    return can;
}

int set_global_theta(int theta)
{
    SkewState().globalTheta = theta;
    return 0;
}

void soicskew_shift(AlgResults& results, int cml, int direction)
{
    const int mode = SkewState().soicShiftMode;
    if (mode <= 0)
        return;
    double a = get_panel_rotation();
    const double camera = get_camera_skew_angle();
    if ((mode & 2) != 0)
        a -= camera;
    // Example: an angle of 0.01 radians and a cml of 20 give a shift of about 10. The first end
    // offset then loses 10 and the second gains 10, so their sum stays and their difference grows
    // by 20. Direction 0 reverses both signs.
    double shift = std::tan(a) * 50.0 * cml;
    if (direction == 0)
        shift = -shift;
    const int s = SkewTruncated(shift);
    results[kResultEndOffset1] = SkewTruncated(static_cast<double>(results[kResultEndOffset1]) - s);
    results[kResultEndOffset2] = SkewTruncated(static_cast<double>(results[kResultEndOffset2]) + s);
    if ((mode & 4) != 0)
        SCAN_LOG("soicskew_shift", "soicskew_shift: Ang= %6.4f CA %6.4f CML= %3d Shift= %6.2f", a,
                 camera, cml, shift);
}

void reset_skew_corrections()
{
    SkewSettings& s = SkewState();
    s.canCorrectSkew = 0;
    s.globalTheta = 0;
    s.soicShiftMode = kInitialSoicShiftMode;
    // The unit is not part of SkewSettings, so it has to be put back separately.
    SkewPrecisionOfScan() = 10;
}
