#pragma once
// The three rings the automatic light calibration and the grey-card images
// work on, ring index 0 to 2: the LQC410 ring select, the label of its grey
// map, the older code's light code (older controllers light a ring through
// the light mode), its image over the grey card and its calibration image.

#include <array>

namespace kyv::lighting
{

struct CalibrationRing
{
    const char* select;
    const char* label;
    int olderLightCode;
    const char* ringImage;
    const char* calibrationImage;
};

inline constexpr std::array<CalibrationRing, 3> kCalibrationRings = {{
    {"01FF*", "90", 8, "log/BB80.pgm", "log/Gray80.pgm"},
    {"02FF*", "70", 1, "log/BB70.pgm", "log/Gray70.pgm"},
    {"04FF*", "60", 4, "log/BB60.pgm", "log/Gray60.pgm"},
}};

// The older application the ring images are taken in.
inline constexpr int kRingImageApplication = 9;

} // namespace kyv::lighting
