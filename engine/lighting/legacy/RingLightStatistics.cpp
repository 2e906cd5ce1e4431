/*
 * Measures the bright ring that each light throws on a ball bearing and reports it on the console,
 * in the log and in two text files. The test loop switches one light on, waits, snaps and passes
 * the middle third of the image to asslri. That function casts 360 rays from the box centre,
 * smooths each profile and lets ring_run_of_profile find the bright stretch, then averages over
 * the angles where one was found. Both files are appended to, so successive runs accumulate.
 */
#include "engine/lighting/legacy/RingLightStatistics.h"

#include "engine/frame/control/Control.h"
#include "engine/frame/legacy/OlderFiles.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/Console.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/analysis/Graphs.h"
#include "engine/image/legacy/analysis/Histograms.h"
#include "engine/image/legacy/analysis/ImageAccess.h"
#include "engine/image/legacy/analysis/VectorStatistics.h"
#include "engine/image/legacy/profiles/ProfileFilters.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"
#include "engine/machineio/links/Opto22Link.h"
#include "platform/time/Clock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace
{

constexpr double kRingPi = 3.14159;
constexpr const char* kRingStatsFile = "log/ring_stats.txt";
constexpr const char* kRingDataFile = "log/ring_data.txt";

struct RingLight
{
    int mask;
    const char* label;
};

// Each mask is a single bit, so every pass of the test selects one light; the label only marks the
// output.
constexpr RingLight kRingLights[] = {{1, "hor2d-15"}, {2, "yring30"},  {4, "xring45"},
                                     {8, "Cring45"},  {16, "zring60"}, {32, "ver2d-70"},
                                     {64, "leds-80"}};

std::string RingNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    std::strftime(text, sizeof text, "%a %b %d %H:%M:%S %Y", &local);
    return text;
}

// Waits on the engine's clock; false when the engine is killed meanwhile
// (without a control object nothing can kill the wait).
bool RingWaitMs(int ms)
{
    if (CControl* control = TheControl())
        return control->WaitForKillRequest(ms) == 0;
    kyv::timing::SleepFor(std::chrono::milliseconds(ms));
    return true;
}

} // namespace

// An inner equal to outer is turned into 0, 0, which tells the caller that this ray has no usable
// run. A sample is bright only above kRingBrightLevel: 200 itself is dark.
RingRun ring_run_of_profile(const int* profile, int n)
{
    RingRun run;
    int first = -1;
    for (int i = 0; i < n; ++i)
        if (profile[i] > kRingBrightLevel)
        {
            first = i;
            break;
        }
    // The ray starts dark and meets light later: the run goes from the first bright sample to the
    // last, and dark gaps between are ignored. Samples 10, 10, 220, 230, 10, 10 give inner 2 and
    // outer 3.
    if (first > 0)
    {
        run.inner = first;
        run.outer = n - 1;
        for (int i = n - 1; i > first; --i)
            if (profile[i] > kRingBrightLevel)
            {
                run.outer = i;
                break;
            }
        // No later bright sample: the run reaches the ray's end.
    }
    else
    {
        // Either the centre itself is bright or no sample is. Here outer is the first dark sample,
        // one past the bright stretch: 220, 230, 10 gives 0 and 2. With no bright sample the loop
        // stops at index 0 and the run is empty.
        run.inner = 0;
        run.outer = n - 1;
        for (int i = 0; i < n; ++i)
            if (profile[i] <= kRingBrightLevel)
            {
                run.outer = i;
                break;
            }
    }
    if (run.inner == run.outer)
        run = RingRun{};
    return run;
}

int asslri(int x1, int y1, int x2, int y2, int plot, const char* label)
{
    const int width = x2 - x1;
    const int cx = (x1 + x2) / 2;
    const int cy = (y1 + y2) / 2;
    clear_screen();
    const int boxMean = i_box_mean(x1, y1, x2, y2);
    display_set_colour(1);
    log_printf("asslri: %3d %3d %3d %3d: CX= %3d %3d", x1, y1, x2, y2, cx, cy);

    // The lower limit keeps n at 1 or more for ring_run_of_profile, the upper one keeps the ray
    // within the profile array.
    const int r = std::clamp(width / 2, 1, kRingProfileSamples);
    std::array<int, kRingAngles> widths{};
    std::array<int, kRingAngles> mids{};
    std::array<std::array<int, 4>, kRingAngles> points{};
    std::array<int, kRingProfileSamples> profile{};
    for (int i = 0; i < kRingAngles; ++i)
    {
        const double angle = i * kRingPi / 180;
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        get_angled_profile(cx, cy, r, angle, profile.data());
        if ((i + 45) % 90 == 0)
            display_line(cx, cy, static_cast<int>(cx + r * c), static_cast<int>(cy + r * s));
        smooth3_twice(profile.data(), r);
        smooth3_twice(profile.data(), r);
        const RingRun run = ring_run_of_profile(profile.data(), r);
        widths[i] = run.outer - run.inner;
        mids[i] = (run.inner + run.outer) / 2;
        // Sample indices serve as pixel distances from the centre, so the run's ends become image
        // points along the ray.
        points[i] = {static_cast<int>(cx + run.inner * c), static_cast<int>(cy + run.inner * s),
                     static_cast<int>(cx + run.outer * c), static_cast<int>(cy + run.outer * s)};
    }
    if (plot != 0)
    {
        draw_bar_graph(mids.data(), kRingAngles, x1, y2, y2 + 100, 1, 0);
        draw_bar_graph(widths.data(), kRingAngles, x1, y2 + 100, y2 + 220, 1, 0);
    }

    display_set_colour(2);
    long sumMid = 0, sumWidth = 0, sumX = 0, sumY = 0;
    int counted = 0;
    for (int i = 0; i < kRingAngles; ++i)
    {
        // A width of 0 marks a missed angle, which is left out of the averages and appears in the
        // Missed count.
        if (widths[i] < 1)
            continue;
        display_point(points[i][0], points[i][1]);
        display_point(points[i][2], points[i][3]);
        sumMid += mids[i];
        sumWidth += widths[i];
        sumX += points[i][0] + points[i][2];
        sumY += points[i][1] + points[i][3];
        ++counted;
    }
    int mean = 0, widthSigma = 0, third = 0;
    // Works on all 360 widths, missed ones included as 0; only the sigma is used afterwards.
    int_vector_mean_sigma(widths.data(), kRingAngles, 1, &mean, &widthSigma, &third);
    int ringX = 0, ringY = 0, meanLength = 0, meanWidth = 0;
    if (counted > 0)
    {
        // Each counted angle added two points, hence the division by twice the count.
        ringX = static_cast<int>(sumX / (2 * counted));
        ringY = static_cast<int>(sumY / (2 * counted));
        meanLength = static_cast<int>(sumMid / counted);
        meanWidth = static_cast<int>(sumWidth / counted);
        draw_cross(ringX, ringY);
    }
    char line[256];
    std::snprintf(line, sizeof line,
                  "l %-12s Cx= %3d %3d MeanLen= %3d width= %3d WidSig= %3d Missed= %2d mean= %3d\n",
                  label, ringX, ringY, meanLength, meanWidth, widthSigma, kRingAngles - counted,
                  boxMean);
    append_text_to_file(kRingStatsFile, line);
    ConsolePuts(line);
    // If the data file cannot be opened, the per-degree values are skipped and the measurement
    // still completes.
    if (FILE* data = std::fopen(kRingDataFile, "a"))
    {
        std::fprintf(data, "!\nt %s\n%s!\n", RingNow().c_str(), line);
        for (int i = 0; i < kRingAngles; ++i)
            std::fprintf(data, "c\t%d\t%d\n", mids[i], widths[i]);
        std::fclose(data);
    }
    log_printf("%s", line);
    return kRingAngles;
}

int ring_light_statistics_test()
{
    ConsolePuts("You need the BALLBEARING plate to carry out this test\nYou Must Centre the "
                "Ballbearing on the cross hairs\n");
    append_text_to_file(kRingStatsFile,
                        ("\nStarting lighting Bit  run at " + RingNow() + "\n").c_str());
    for (const RingLight& light : kRingLights)
    {
        set_lights(light.mask);
        // A kill request ends the test early with the same 0 as a full run; lines already written
        // stay in the files.
        if (!RingWaitMs(20))
            return 0;
        ip_multi_snap(2);
        // An image 640 wide gives x from 213 to 426, so the rays are 106 samples long.
        asslri(XS / 3, YS / 3, 2 * XS / 3, 2 * YS / 3, 1, light.label);
        refresh_screen();
        if (!RingWaitMs(1000))
            return 0;
    }
    ConsolePuts("\nAll light data saved to log/ring_stats.txt and log/ring_data.txt\n");
    RingWaitMs(1000);
    return 0;
}
