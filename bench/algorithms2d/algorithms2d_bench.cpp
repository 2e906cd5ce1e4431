// Three 2-D algorithms of the older road against OpenCV, each on one thread:
// hist_col over a 200 x 200 colour box against cvtColor (RGB2HLS_FULL) and a
// 3-D table lookup per pixel; count_paste_pixels over 300 x 300 against
// threshold and moments; locate_by_hough against HoughCircles on the same
// painted disc. The ratios are taken from the medians of one run.

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "bench/common/MedianTimes.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/colour/ColourLuts.h"
#include "engine/inspection/legacy/locators/EdgeLocators.h"
#include "engine/inspection/legacy/paste2d/PastePixels.h"

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace
{

constexpr int kBenchW = 400;
constexpr int kBenchH = 320;

// Three random colour planes and a grey plane with a bright disc, made the
// older code's current images.
struct BenchPlanes
{
    // r comes first because members are built in declared order and the other planes take their
    // size from it.
    std::vector<unsigned char> r, g, b, grey;
    std::vector<int> work;
    BenchPlanes()
        : r(kBenchW * kBenchH), g(r.size()), b(r.size()), grey(r.size(), 40),
          work(PROFILE_WORK_BUFFER_INTS, 0)
    {
        std::mt19937 random(162);
        std::uniform_int_distribution<int> level(0, 255);
        for (std::size_t i = 0; i < r.size(); ++i)
        {
            r[i] = static_cast<unsigned char>(level(random));
            g[i] = static_cast<unsigned char>(level(random));
            b[i] = static_cast<unsigned char>(level(random));
        }
        for (int y = 0; y < kBenchH; ++y)
            for (int x = 0; x < kBenchW; ++x)
            {
                // The centre lies off the pixel grid; with radius 40 the disc covers columns 161
                // to 240 and rows 121 to 200, inside the box that both circle searches use.
                const double u = x - 200.3, v = y - 160.6;
                if (u * u + v * v < 40.0 * 40.0)
                    grey[static_cast<std::size_t>(y * kBenchW + x)] = 210;
            }
    }
    // Points the older code's globals at these planes. The globals are shared, so each of our
    // benchmarks calls this first: OursHough puts the grey plane in as vram, and the other two
    // need r there.
    void MakeCurrent(std::vector<unsigned char>& first)
    {
        vram = first.data();
        vram2 = g.data();
        vram3 = b.data();
        XS = image_pitch = kBenchW;
        YS = kBenchH;
        profile_work_buffer = work.data();
        scan_context().scan.fast = 1;
    }
};

// Built on the first call and kept to the end of the program, so the global pointers set by
// MakeCurrent stay valid between benchmarks.
BenchPlanes& Planes()
{
    static BenchPlanes planes;
    return planes;
}

void OursHistCol(benchmark::State& state)
{
    BenchPlanes& p = Planes();
    p.MakeCurrent(p.r);
    do_colour = 1;
    // The tables are emptied before collut picks a slot; the other order would discard whatever
    // collut had set up there.
    colour_luts() = ColourLutState{};
    const int slot = collut("r0805");
    hist_col(100, 60, 300, 260, 1, slot);
    for (auto _ : state)
        benchmark::DoNotOptimize(hist_col(100, 60, 300, 260, 3, slot));
}

void OpenCvHlsLookup(benchmark::State& state)
{
    BenchPlanes& p = Planes();
    std::vector<cv::Mat> channels{cv::Mat(kBenchH, kBenchW, CV_8UC1, p.r.data()),
                                  cv::Mat(kBenchH, kBenchW, CV_8UC1, p.g.data()),
                                  cv::Mat(kBenchH, kBenchW, CV_8UC1, p.b.data())};
    cv::Mat rgb;
    cv::merge(channels, rgb);
    const cv::Mat box = rgb(cv::Rect(100, 60, 200, 200));
    // Every presence beats its absence, so each pixel scores 1 and a pass always ends at 200 x 200
    // = 40000.
    std::vector<int> presence(16 * 32 * 16, 1), absence(presence.size(), 0);
    cv::Mat hls;
    for (auto _ : state)
    {
        cv::cvtColor(box, hls, cv::COLOR_RGB2HLS_FULL);
        int score = 0;
        for (int y = 0; y < hls.rows; ++y)
        {
            const cv::Vec3b* row = hls.ptr<cv::Vec3b>(y);
            for (int x = 0; x < hls.cols; ++x)
            {
                // The channels are hue, lightness, saturation, so saturation is row[x][2]. The
                // table has 16 hues, 32 saturations and 16 lightnesses: hue 200, saturation 100
                // and lightness 130 give 12 + 16 * (12 + 32 * 8) = 4300. The largest index is
                // 8191, the last of the 8192 cells.
                const std::size_t cell = static_cast<std::size_t>(
                    row[x][0] * 16 / 256 +
                    16 * (row[x][2] * 32 / 256 + 32 * (row[x][1] * 16 / 256)));
                score += presence[cell] > absence[cell] ? 1 : 0;
            }
        }
        benchmark::DoNotOptimize(score);
    }
}

void OursCountPaste(benchmark::State& state)
{
    BenchPlanes& p = Planes();
    p.MakeCurrent(p.r);
    int cx = 0, cy = 0;
    // Both corners are inside the box: 50 to 349 and 10 to 309 make 300 x 300, as in the OpenCV
    // peer's rectangle.
    for (auto _ : state)
        benchmark::DoNotOptimize(
            count_paste_pixels(vram, 50, 10, 349, 309, 128, &cx, &cy, 0, 0, 0));
}

void OpenCvThresholdMoments(benchmark::State& state)
{
    BenchPlanes& p = Planes();
    const cv::Mat view(kBenchH, kBenchW, CV_8UC1, p.r.data());
    const cv::Mat box = view(cv::Rect(50, 10, 300, 300));
    cv::Mat binary;
    for (auto _ : state)
    {
        // Only values above 128 become 1; with the binary flag, moments gives the count in m00 and
        // the centre from m10 and m01 over m00.
        cv::threshold(box, binary, 128, 1, cv::THRESH_BINARY);
        const cv::Moments m = cv::moments(binary, true);
        benchmark::DoNotOptimize(m.m10);
    }
}

void OursHough(benchmark::State& state)
{
    BenchPlanes& p = Planes();
    p.MakeCurrent(p.grey);
    CurTypeGeometry& g = scan_context().road.dispatch.geometry;
    g.filter = {0, 3, 1, 0};
    AlgResults results{};
    for (auto _ : state)
        benchmark::DoNotOptimize(locate_by_hough(200, 160, 110, 110, 1, 0, results));
}

void OpenCvHoughCircles(benchmark::State& state)
{
    BenchPlanes& p = Planes();
    const cv::Mat view(kBenchH, kBenchW, CV_8UC1, p.grey.data());
    // The same box as the 110 x 110 one centred on 200, 160 in OursHough: 200 - 55 = 145 and 160 -
    // 55 = 105.
    const cv::Mat box = view(cv::Rect(145, 105, 110, 110));
    std::vector<cv::Vec3f> circles;
    for (auto _ : state)
    {
        // The last two arguments limit the radius to 30 to 50 pixels, around the disc's 40.
        cv::HoughCircles(box, circles, cv::HOUGH_GRADIENT, 1, 100, 100, 10, 30, 50);
        benchmark::DoNotOptimize(circles.data());
    }
}

} // namespace

// These function names are the keys that main passes to PrintRealTimeRatio, so a function renamed
// here must be renamed there too.
BENCHMARK(OursHistCol)->UseRealTime();
BENCHMARK(OpenCvHlsLookup)->UseRealTime();
BENCHMARK(OursCountPaste)->UseRealTime();
BENCHMARK(OpenCvThresholdMoments)->UseRealTime();
BENCHMARK(OursHough)->UseRealTime();
BENCHMARK(OpenCvHoughCircles)->UseRealTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Ours runs on the calling thread; so does OpenCV.
    cv::setNumThreads(1);
    kyv::bench::MedianTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nratio ours / OpenCV (medians, one thread):\n  %-52s %6s %6s\n", "", "real",
                "cpu");
    kyv::bench::PrintRealTimeRatio(reporter, "hist_col 200 x 200 / cvtColor + 3-D lookup",
                                   "OursHistCol", "OpenCvHlsLookup");
    kyv::bench::PrintRealTimeRatio(reporter, "count_paste_pixels 300 x 300 / threshold + moments",
                                   "OursCountPaste", "OpenCvThresholdMoments");
    kyv::bench::PrintRealTimeRatio(reporter, "locate_by_hough / HoughCircles", "OursHough",
                                   "OpenCvHoughCircles");
    benchmark::Shutdown();
    return 0;
}
