#pragma once
// The focus and resolution test on an image of a Sayce target: bright and
// dark bars whose period shrinks from bar to bar along the image's middle
// row. A band of 20 rows becomes one profile (written into row 0 of the
// image), each bar's contrast (its modulation transfer value) is measured
// and given a resolution in micrometres; the results are appended to
// "MTF.txt" in the working folder, the bars marked on the display by
// contrast, the contrast-against-resolution graph drawn, and the contrast
// at the requested resolution returned.

#include <string>
#include <vector>

#include "engine/inspection/legacy/algorithms/DispatchSteps.h"

inline constexpr float kSayceNoResults = -1.0f;  // MTF.txt could not be opened
inline constexpr float kSayceNoRawDump = -2.0f;  // image.raw could not be made
inline constexpr float kSayceNoScanLine = -3.0f; // no start of the bars
// The bar count that writes only the header line.
inline constexpr int kSayceQuietBarCount = 10;

struct SayceBar
{
    int position = 0;
    float contrast = 0.0f;
    float resolution = 0.0f; // micrometres
};

// The bars of a profile (from its start; the last bar may be the one that
// was too long, which ended the search). Empty when the profile has no
// start (no valid scan line).
std::vector<SayceBar> find_sayce_bars(const std::vector<int>& profile, int barCount,
                                      std::string* lines);

// The test on an 8-bit image of width x height pixels, rows rowStep bytes
// apart; of the box only y1 and y2 are used (where the bars are marked).
float sayce_mtf(unsigned char* image, int width, int height, int rowStep, int barCount,
                const DispatchBox& box, float requestedResolution, const std::string& deviceName);

// The test on the current grey image (vram) in display colour 2.
float measure_focus_mtf(int barCount, const DispatchBox& box, float requestedResolution,
                        const std::string& deviceName);

// The focus step of the per-device dispatch ('y'), filled for the engine
// program's life.
class FocusStepForEngine
{
public:
    FocusStepForEngine();
    ~FocusStepForEngine();
    FocusStepForEngine(const FocusStepForEngine&) = delete;
    FocusStepForEngine& operator=(const FocusStepForEngine&) = delete;
};
