/*
 * Reduces a band around the image's middle row to one brightness profile, splits that into dark
 * and bright bar pairs, and rates each pair's contrast. sayce_mtf drives the work: find_sayce_bars
 * turns the profile into bars, which then feed the text results, the display marks, the graph and
 * the choice of the returned contrast. FocusStepForEngine makes the measurement reachable through
 * the shared table of older road steps.
 */
#include "engine/inspection/legacy/focus/SayceMtf.h"

#include "engine/inspection/legacy/board/ScanContext.h"

#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/frame/log/Console.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/analysis/Graphs.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <ctime>
#include <memory>

namespace
{

// The band takes mid + k and mid - k for k = 0 to 9, which makes 20 samples a column with the
// middle row counted twice.
constexpr int kBandHalf = 10;
constexpr int kStartLevel = 128;
constexpr int kMarkRowBelowBox = 50;
constexpr int kRawDumpBit = 0x1;

// unique_ptr calls its deleter only for a non-null pointer, so a failed fopen never reaches
// fclose.
struct FileCloser
{
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Rows outside the image repeat the edge row, which lets the band work on images lower than 20
// rows. x is not clamped; the caller must keep it within the row.
int Level(const unsigned char* image, int rowStep, int height, int x, int y)
{
    y = std::clamp(y, 0, height - 1);
    return image[static_cast<std::size_t>(y) * static_cast<std::size_t>(rowStep) +
                 static_cast<std::size_t>(x)];
}

// The first column of the bars: past the bright lead-in, at the first rise
// below the start level; none when the row ends first.
int SayceStart(const std::vector<int>& p)
{
    // For levels 200, 120, 90, 95 the result is column 3: 120 and 90 are dark but still falling,
    // and 95 is the first rise. A found start is at least 1, since a rise needs a column before
    // it.
    const int width = static_cast<int>(p.size());
    for (int x = 0; x < width; ++x)
    {
        if (p[static_cast<std::size_t>(x)] > kStartLevel)
            continue;
        if (x > 0 && p[static_cast<std::size_t>(x)] > p[static_cast<std::size_t>(x - 1)] &&
            p[static_cast<std::size_t>(x)] < kStartLevel)
            return x;
    }
    return -1;
}

void MarkBars(const std::vector<SayceBar>& bars, int barCount, int width, const DispatchBox& box)
{
    const int y = box.y1 + (box.y2 - box.y1) / 2 + kMarkRowBelowBox;
    // Gives 0 for a bar that was not found. No found bar sits at column 0, so 0 can stand for
    // "none" below.
    const auto position = [&](int b)
    {
        return b >= 0 && b < static_cast<int>(bars.size())
                   ? bars[static_cast<std::size_t>(b)].position
                   : 0;
    };
    bool endMarked = false;
    for (int b = 0; b < barCount; ++b)
    {
        const float c =
            b < static_cast<int>(bars.size()) ? bars[static_cast<std::size_t>(b)].contrast : 0.0f;
        int colour = 0;
        if (c > 0.7f)
            colour = 2;
        else if (c > 0.5f && c < 0.7f)
            colour = 1;
        else if (c > 0.25f && c < 0.5f)
            colour = 3;
        if (colour != 0)
        {
            // The last found bar has no successor to draw to, so it gets no segment.
            if (position(b + 1) != 0)
            {
                display_set_colour(colour);
                display_line(position(b), y, position(b + 1), y);
            }
        }
        else if (!endMarked && b > 0 && position(b) == 0)
        {
            // Reached at the first bar number past those found: the stretch from the last found
            // bar to the right edge is drawn once, and endMarked stops later numbers from drawing
            // it again.
            endMarked = true;
            display_set_colour(4);
            display_line(position(b - 1), y, width - 1, y);
        }
    }
}

} // namespace

// Each round consumes one dark stretch and the bright stretch after it, leaving x at the start of
// the next bar. A round moves at least one column, because a level that fails the dark test passes
// the bright one.
std::vector<SayceBar> find_sayce_bars(const std::vector<int>& p, int barCount, std::string* lines)
{
    std::vector<SayceBar> bars;
    const int width = static_cast<int>(p.size());
    int x = SayceStart(p);
    if (x < 0)
        return bars;
    int mid = kStartLevel;
    int lastEnd = 0;
    // Starting from the full width keeps the length test from ending the search at the first bar,
    // whose length is counted from column 0 and so includes the lead-in.
    int lastLength = width;
    const auto at = [&](int i) { return p[static_cast<std::size_t>(i)]; };
    for (int a = 0; a < barCount && x < width; ++a)
    {
        SayceBar& bar = bars.emplace_back();
        bar.position = x;
        int mn = 255, mx = 0;
        if (at(x) <= (mid + 255) / 2)
        {
            // The limit sinks with the darkest level seen: with mid 128 it starts at 191, and
            // after a level of 60 it is 94, so the dark stretch ends at the first column above 94.
            while (x < width && at(x) <= (mid + mn) / 2)
                mn = std::min(mn, at(x++));
        }
        while (x < width && at(x) > (mid + mn) / 2)
            mx = std::max(mx, at(x++));
        // Levels 50 and 200 give 150 / 250 = 0.6; an all-black stretch gives 0 instead of a
        // division by zero.
        bar.contrast =
            mx + mn == 0 ? 0.0f : static_cast<float>(mx - mn) / static_cast<float>(mx + mn);
        // The value falls from bar to bar: about 211.9 for a = 0 and 112.8 for a = 9.
        bar.resolution =
            static_cast<float>(1000.0 * 10.0 * std::log10((10.0 * a + 105.0) / (10.0 * a + 100.0)));
        // After a bar of 30 columns, one of 61 or more ends the search.
        if (x - lastEnd > 2 * lastLength)
            break; // too long: kept, not printed
        lastLength = x - lastEnd;
        lastEnd = x;
        // The next bar is split at this bar's own middle level, so the search follows slow changes
        // in brightness.
        mid = (mn + mx) / 2;
        if (lines != nullptr && barCount != kSayceQuietBarCount)
        {
            char line[128];
            // The printed pixel is the column where the bar ended, not its stored position.
            std::snprintf(line, sizeof line, "%2i Px %3i  MTF %.3f Resolution %3.1f um\n", a, x,
                          static_cast<double>(bar.contrast), static_cast<double>(bar.resolution));
            *lines += line;
        }
    }
    return bars;
}

float sayce_mtf(unsigned char* image, int width, int height, int rowStep, int barCount,
                const DispatchBox& box, float requestedResolution, const std::string& deviceName)
{
    timestamp_event("sayce_start", 0);
    // Append mode keeps earlier runs. The file is opened before the image is checked, so a refused
    // image still leaves its header line there.
    File results(std::fopen("MTF.txt", "a"));
    if (!results)
    {
        ConsolePrintf("The file 'MTF.txt' was not opened\n");
        return kSayceNoResults;
    }
    timestamp_event("sayce_file open", 0);
    std::fprintf(results.get(), "%s   %s  device name = %s \n", current_time_of_day(),
                 current_date_time(), deviceName.c_str());
    if (barCount != kSayceQuietBarCount)
        std::fprintf(results.get(), "\n[MTF data]\n");
    if (image == nullptr || width <= 0 || height <= 0 || rowStep < width || barCount <= 0)
    {
        ConsolePrintf("Not valid scan line\n");
        return kSayceNoScanLine;
    }
    display_box(0, height / 2 - 10, width - 1, height / 2 + 10);

    const int mid = height / 2;
    std::vector<int> profile(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x)
    {
        int sum = 0;
        for (int k = 0; k < kBandHalf; ++k)
            sum += Level(image, rowStep, height, x, mid + k) +
                   Level(image, rowStep, height, x, mid - k);
        profile[static_cast<std::size_t>(x)] = sum / (2 * kBandHalf);
    }
    // The caller's image is changed here, so the raw dump below carries the profile as its first
    // row.
    for (int x = 0; x < width; ++x)
        image[x] = static_cast<unsigned char>(profile[static_cast<std::size_t>(x)]);

    if ((scan_context().road.dispatch.geometry.camdata[2] & kRawDumpBit) != 0)
    {
        File raw(std::fopen("image.raw", "wb"));
        if (!raw)
        {
            ConsolePrintf("The file 'image.raw' was not created\n");
            return kSayceNoRawDump;
        }
        // Only width bytes of each row are written, so the padding up to rowStep is left out.
        for (int y = 0; y < height; ++y)
            std::fwrite(image + static_cast<std::size_t>(y) * static_cast<std::size_t>(rowStep), 1,
                        static_cast<std::size_t>(width), raw.get());
        timestamp_event("sayce file closed ", 0);
    }

    std::string lines;
    const std::vector<SayceBar> bars = find_sayce_bars(profile, barCount, &lines);
    if (bars.empty())
    {
        ConsolePrintf("Not valid scan line\n");
        return kSayceNoScanLine;
    }
    std::fputs(lines.c_str(), results.get());
    if (barCount != kSayceQuietBarCount)
    {
        // With fewer than ten bars the summary line shows zeros.
        const SayceBar tenth = bars.size() > 9 ? bars[9] : SayceBar{};
        std::fprintf(results.get(), "\nFocus MTF  %.3f Resolution %3.1f um\n",
                     static_cast<double>(tenth.contrast), static_cast<double>(tenth.resolution));
    }
    results.reset();

    MarkBars(bars, barCount, width, box);
    display_refresh(0, 0, 0, 0);
    timestamp_event("sayce after timestamp", 0);
    std::vector<float> resolutions, contrasts;
    for (const SayceBar& bar : bars)
    {
        resolutions.push_back(bar.resolution);
        contrasts.push_back(bar.contrast);
    }
    const int graphBox[4] = {box.x1, box.y1, box.x2, box.y2};
    draw_focus_graphs(resolutions.data(), contrasts.data(), "resolution", "contrast",
                      static_cast<int>(bars.size()), graphBox);

    // A strict comparison keeps the earlier bar on a tie. For a request of 150 the fifth bar, at
    // about 152.4, beats the sixth at about 142.4.
    const SayceBar* nearest = &bars[0];
    for (const SayceBar& bar : bars)
        if (std::fabs(bar.resolution - requestedResolution) <
            std::fabs(nearest->resolution - requestedResolution))
            nearest = &bar;
    timestamp_event("Sayce end", 0);
    return nearest->contrast;
}

float measure_focus_mtf(int barCount, const DispatchBox& box, float requestedResolution,
                        const std::string& deviceName)
{
    // This colour is in force for the band's outline; MarkBars sets its own colours afterwards.
    display_set_colour(2);
    const float contrast =
        sayce_mtf(vram, XS, YS, image_pitch, barCount, box, requestedResolution, deviceName);
    display_refresh(0, 0, 0, 0);
    ConsolePrintf("\n");
    return contrast;
}

FocusStepForEngine::FocusStepForEngine()
{
    // The lambda captures nothing, so the stored step does not depend on this object's address.
    older_road_steps().measureFocusMtf =
        [](int barCount, const DispatchBox& box, int requested, const std::string& name)
    { return measure_focus_mtf(barCount, box, static_cast<float>(requested), name); };
}

FocusStepForEngine::~FocusStepForEngine()
{
    // The slot is shared: destroying one instance empties it even while another still exists.
    older_road_steps().measureFocusMtf = {};
}
